#!/usr/bin/env bash
# The powerpc program on a machine without a sound device, in two ways: SDL choosing its
# driver by itself with ALSA's default device a card that is not there, and SDL asked for
# ALSA (SDL_AUDIODRIVER=alsa) with ALSA's own configuration, whose default card the user's
# file sets to one that is not there (ALSA's longest way to fail: eight lines of its own
# when they are let through). Either way the program says so in one line on standard error,
# and nothing else is there; the demo goes on silently on SDL's dummy driver, which keeps
# its clock: it is still running seconds later, and a stop signal ends it.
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
mkdir -p "$scratch/config/alsa"
printf 'defaults.pcm.card 7\ndefaults.ctl.card 7\n' > "$scratch/config/alsa/asoundrc"
cases=(
  "SDL's own choice, a missing hw card|ALSA_CONFIG_PATH=$scratch/asound.conf"
  "SDL asked for ALSA, ALSA's configuration with a missing default card|SDL_AUDIODRIVER=alsa XDG_CONFIG_HOME=$scratch/config"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name settings <<< "$row"
  env -u SDL_AUDIODRIVER -u ALSA_CONFIG_PATH $settings SDL_VIDEODRIVER=dummy "$binary" \
    > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  wait_for 60 grep -q . "$scratch/err" || fail "$name: nothing on standard error within 60 s"
  sleep 5
  kill -0 "$pid" 2>/dev/null || fail "$name: the demo ended; stderr: $(cat "$scratch/err")"
  kill -TERM "$pid"
  wait_exit "$pid" 30
  [ "$(wc -l < "$scratch/err")" -eq 1 ] &&
    grep -q '^veskarra: no audio device (.*), playing silently$' "$scratch/err" ||
    fail "$name: standard error was: $(cat "$scratch/err")"
  echo "ok: $name: \"$(cat "$scratch/err")\", and the demo plays on silently"
done
