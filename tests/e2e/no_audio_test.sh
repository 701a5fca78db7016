#!/usr/bin/env bash
# No usable audio device: the demo says so in one line on standard error and still runs
# in sync on SDL's dummy driver, so with Space held it reaches its end and exits with 0.
# The line is all there is on standard error, also when the sound library itself has
# things to say about a card that is not there (an ALSA card name that no machine has).
source "$(dirname "$0")/common.sh" "$@"

only_our_line() {   # only_our_line CASE
  local lines
  lines=$(wc -l < "$scratch/err")
  [ "$lines" -eq 1 ] && grep -q "^veskarra: no audio device (.*), playing silently$" "$scratch/err" ||
    fail "$1: standard error was: $(cat "$scratch/err")"
  echo "ok: $1: $(cat "$scratch/err")"
}

launch_demo no_audio no-such-driver
xdotool keydown --window "$id" space
wait_exit "$pid" 60
xdotool keyup space 2>/dev/null
[ "$exit_status" = "0" ] || fail "status: $exit_status; stderr: $(cat "$scratch/err")"
only_our_line "no such driver, ran to its end"

launch_demo no_card alsa ALSA_CARD=veskarra_no_such_card
sleep 1
escape_demo "no ALSA card" 20
only_our_line "no ALSA card"
