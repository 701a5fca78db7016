#!/usr/bin/env bash
# The powerpc program on the generated data, under qemu-user with SDL's dummy video driver
# and its sound through ALSA, which SDL picks by itself: the default device of the user's
# own ALSA configuration (alsa_user_file_device, alsa_file_device.sh), which ALSA reads
# after the system's. The run is on a machine with desktop sound installed
# (desktop_alsa_host.sh): this machine's /etc sends ALSA's default device to PulseAudio
# through an x86 module, which the PowerPC root, with its own /etc, must keep out. The
# program plays the demo to its end and exits 0, printing nothing, and the bytes it handed
# ALSA are, after the silence of the paused device, the offline render of the module
# through our replayer and mixer in big-endian order, over 30 s of music and more.
# Usage: run_to_end_test.sh VESKARRA SOURCE_DIR CAPTURE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/common.sh" "$@"
source "$here/alsa_file_device.sh"
capture=$3
[ -x "$capture" ] || fail "no native veskarra-capture at $capture (build the native tree first)"

cd "$(make_workdir run)" || fail "no work directory"
alsa_user_file_device "$scratch/alsa"
started=$(date +%s)
env -u SDL_AUDIODRIVER -u ALSA_CONFIG_PATH SDL_VIDEODRIVER=dummy \
  "$here/desktop_alsa_host.sh" "$binary" > "$scratch/out" 2> "$scratch/err" &
wait_exit $! 600
echo "the demo ran $(( $(date +%s) - started )) s"
[ "$exit_status" = "0" ] || fail "status $exit_status; stderr: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "standard output: $(cat "$scratch/out")"
[ ! -s "$scratch/err" ] || fail "standard error: $(cat "$scratch/err")"
[ -s "$scratch/alsa/device.raw" ] || fail "nothing reached the ALSA device"

"$capture" --module data/trevakul_4.mod --wav "$scratch/offline.wav" --seconds 40 > /dev/null ||
  fail "offline render"
python3 "$here/compare_sound.py" "$scratch/alsa/device.raw" "$scratch/offline.wav" big 30 ||
  fail "the sound through ALSA is not the offline render"
echo "ok: the powerpc demo ran to its end, its sound through ALSA exactly the module's"
