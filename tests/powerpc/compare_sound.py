#!/usr/bin/env python3
"""Compares what the program handed its sound device with the offline render of the module.
DEVICE is the raw stream the device received (signed 16-bit stereo frames in ORDER, "big"
or "little"); OFFLINE is the capture tool's WAV (little-endian by the format). The device
starts with whole buffers of silence, written while it was still paused; after them, the
bytes must equal the offline render from its start, over at least MIN_SECONDS of music
(and, with MAX_SECONDS, over no more than that: a demo that stops on its own plays the
module up to its last position and no further).
Usage: compare_sound.py DEVICE OFFLINE ORDER MIN_SECONDS [MAX_SECONDS]"""
import array
import sys

SECOND = 44100 * 4
BUFFER = 4096 * 4


def main():
    device_path, offline_path, order = sys.argv[1:4]
    least = float(sys.argv[4])
    most = float(sys.argv[5]) if len(sys.argv) > 5 else None
    live = open(device_path, "rb").read()
    samples = array.array("h", open(offline_path, "rb").read()[44:])
    if sys.byteorder == "big":
        samples.byteswap()               # now as the WAV holds them: little-endian
    if order == "big":
        samples.byteswap()
    offline = samples.tobytes()
    start = 0
    while live[start:start + BUFFER] == bytes(BUFFER):
        start += BUFFER
    music = len(live) - start
    print("device: %d bytes, %d bytes (%d buffers) of silence before the music, then %.1f s"
          % (len(live), start, start // BUFFER, music / SECOND))
    if music < least * SECOND:
        sys.exit("only %.1f s of music reached the device, not %.0f s" % (music / SECOND, least))
    if most is not None and music > most * SECOND:
        sys.exit("%.1f s of music reached the device, more than the demo's %.0f s"
                 % (music / SECOND, most))
    compared = min(music, len(offline)) if most is not None else int(least * SECOND)
    if live[start:start + compared] != offline[:compared]:
        first = next(i for i in range(0, compared, 2)
                     if live[start + i:start + i + 2] != offline[i:i + 2])
        sys.exit("the device's sound differs from the offline render (%s-endian) first at %.3f s"
                 % (order, first / SECOND))
    print("%.1f s of music equal byte for byte to the offline render, %s-endian"
          % (compared / SECOND, order))


main()
