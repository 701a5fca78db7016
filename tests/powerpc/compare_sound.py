#!/usr/bin/env python3
"""Compares what the program handed its sound device with the offline render of the module.
DEVICE is the raw stream the device received (signed 16-bit stereo frames in ORDER, "big"
or "little"); OFFLINE is the capture tool's WAV (little-endian by the format). The device
starts with whole buffers of silence, written while it was still paused; after them, the
bytes must equal the offline render from its start, over at least MIN_SECONDS of music
(and, with MAX_SECONDS, over no more than that: a demo that stops on its own plays the
module up to its last position and no further).
With --wav, DEVICE is instead a recording of a sound card's output (qemu's WAV audio
back-end: 16-bit stereo at 44100 Hz, little-endian), which starts whenever the card
starts: the silence before the music is any number of frames, and the music is the
offline render from its first sound on.
Usage: compare_sound.py [--wav] DEVICE OFFLINE ORDER MIN_SECONDS [MAX_SECONDS]"""
import array
import struct
import sys

SECOND = 44100 * 4
BUFFER = 4096 * 4


def recording(path):
    """The sample frames of a 16-bit stereo 44100 Hz PCM WAV file."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("%s is not a WAV file" % path)
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"fmt ":
            pcm, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[at + 8:at + 24])
            if (pcm, channels, rate, bits) != (1, 2, 44100, 16):
                sys.exit("%s: %d channels at %d Hz, %d bits (format %d), not 16-bit stereo at "
                         "44100 Hz" % (path, channels, rate, bits, pcm))
        elif kind == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    sys.exit("%s has no sound" % path)


def first_sound(frames):
    """The offset of the first frame that is not silent."""
    for at in range(0, len(frames), 4):
        if frames[at:at + 4] != bytes(4):
            return at
    return len(frames)


def main():
    arguments = sys.argv[1:]
    wav = arguments[:1] == ["--wav"]
    if wav:
        arguments = arguments[1:]
    device_path, offline_path, order = arguments[:3]
    least = float(arguments[3])
    most = float(arguments[4]) if len(arguments) > 4 else None
    live = recording(device_path) if wav else open(device_path, "rb").read()
    samples = array.array("h", open(offline_path, "rb").read()[44:])
    if sys.byteorder == "big":
        samples.byteswap()               # now as the WAV holds them: little-endian
    if order == "big":
        samples.byteswap()
    offline = samples.tobytes()
    start = 0
    if wav:
        start = max(0, first_sound(live) - first_sound(offline))
    else:
        while live[start:start + BUFFER] == bytes(BUFFER):
            start += BUFFER
    music = len(live) - start
    print("device: %d bytes, %d bytes (%.2f buffers) of silence before the music, then %.1f s"
          % (len(live), start, start / BUFFER, music / SECOND))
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
