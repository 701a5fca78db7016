#!/usr/bin/env bash
# The powerpc program on a machine without a sound device: ALSA's default device is a card
# that is not there. The program says so in one line on standard error, and nothing else is
# there (alsa-lib's own complaints included); the demo goes on silently on SDL's dummy
# driver, which keeps its clock: it is still running seconds later, and a stop signal
# ends it.
# Usage: no_sound_device_test.sh VESKARRA SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/common.sh" "$@"

cd "$(make_workdir run)" || fail "no work directory"
cat > "$scratch/asound.conf" <<'CONF'
pcm.!default {
  type hw
  card 7
}
CONF
ALSA_CONFIG_PATH=$scratch/asound.conf SDL_VIDEODRIVER=dummy "$binary" > "$scratch/out" 2> "$scratch/err" &
pid=$!
wait_for 60 grep -q . "$scratch/err" || fail "nothing on standard error within 60 s"
sleep 5
kill -0 "$pid" 2>/dev/null || fail "the demo ended; stderr: $(cat "$scratch/err")"
kill -TERM "$pid"
wait_exit "$pid" 30
[ "$(wc -l < "$scratch/err")" -eq 1 ] &&
  grep -q '^veskarra: no audio device (.*), playing silently$' "$scratch/err" ||
  fail "standard error was: $(cat "$scratch/err")"
echo "ok: without a sound device: \"$(cat "$scratch/err")\", and the demo plays on silently"
