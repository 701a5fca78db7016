#!/usr/bin/env bash
# The powerpc program on the generated data, under qemu-user with SDL's dummy video and
# disk audio drivers, paced near real time: it plays the whole demo by itself and exits 0,
# writing nothing of its own, and what it sent to the device is, sample for sample, the
# offline render of the module through our replayer and mixer (signed 16-bit big-endian
# on both sides, after the silent buffers the device plays while it is still paused).
# Usage: run_to_end_test.sh VESKARRA SOURCE_DIR CAPTURE
source "$(dirname "$0")/../e2e/common.sh" "$@"
capture=$3
[ -x "$capture" ] || fail "no native veskarra-capture at $capture (build the native tree first)"

cd "$(make_workdir run)" || fail "no work directory"
started=$(date +%s)
# The disk driver waits SDL_DISKAUDIODELAY ms after each buffer; a 4096-frame buffer lasts
# 92.9 ms, so the device runs at about the speed of a sound card.
env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/device.raw" \
    SDL_DISKAUDIODELAY=92 "$binary" > "$scratch/out" 2> "$scratch/err" &
wait_exit $! 600
echo "the demo ran $(( $(date +%s) - started )) s"
[ "$exit_status" = "0" ] || fail "status $exit_status; stderr: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "standard output: $(cat "$scratch/out")"
# The disk driver announces itself on standard error; nothing else may be there.
grep -v -e '^WARNING: You are using the SDL disk writer audio driver!$' \
        -e '^ Writing to file \[.*\]\.$' "$scratch/err" > "$scratch/own_err"
[ ! -s "$scratch/own_err" ] || fail "standard error: $(cat "$scratch/own_err")"

"$capture" --module data/trevakul_4.mod --wav "$scratch/offline.wav" --seconds 130 > /dev/null ||
  fail "offline render"
python3 - "$scratch/device.raw" "$scratch/offline.wav" <<'PY' || fail "the device's audio differs from the offline render"
import array, sys
live = open(sys.argv[1], "rb").read()
wav = array.array("h", open(sys.argv[2], "rb").read()[44:])   # little-endian on any host
if sys.byteorder == "little":
    wav.byteswap()
offline = wav.tobytes()                                         # now big-endian
second, buffer = 176400, 4096 * 4
start = 0
while live[start:start + buffer] == bytes(buffer):
    start += buffer
music = len(live) - start
compared = min(music, len(offline))
print("device: %d bytes, %d silent buffers before the music, then %.1f s of music"
      % (len(live), start // buffer, music / second))
# The demo ends at position 1363, about 107 s into the music.
if not 100 * second <= music <= 115 * second:
    sys.exit("the music played for %.1f s, not the demo's length" % (music / second))
if live[start:start + compared] != offline[:compared]:
    first = next(i for i in range(0, compared, 2)
                 if live[start + i:start + i + 2] != offline[i:i + 2])
    sys.exit("first different sample at %.3f s" % (first / second))
print("compared %d bytes: equal to the offline render" % compared)
PY
echo "ok: the powerpc demo ran to its end and played the module exactly"
