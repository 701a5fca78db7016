#!/usr/bin/env bash
# ThreadSanitizer check of the fast-forward against the audio thread: the real binary,
# built with -DVESKARRA_SANITIZE=thread, runs in an Xvfb window with Space held, so the
# main thread's fast-forward steps and the audio thread's callback drive the same player
# all the time. With SECONDS, Space is held that long and Escape ends the demo; without,
# Space is held to the end of the song. Passes when the demo ends with status 0 and
# ThreadSanitizer reported nothing. scripts/test.sh runs the short form; by hand:
#   scripts/configure.sh build-tsan
#   cmake --build build-tsan -j2 --target veskarra
#   bash tests/e2e/tsan_fast_forward.sh build-tsan/veskarra . [AUDIODRIVER [SECONDS]]
# AUDIODRIVER is dummy by default (disk works too and paces the callback like a device;
# its output goes to the scratch folder).
source "$(dirname "$0")/common.sh" "$@"
binary=$(realpath "$binary")
driver=${3:-dummy}
seconds=${4:-}
start_xvfb
dir=$(make_workdir tsan)
cd "$dir"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE="$scratch/audio.raw" \
  TSAN_OPTIONS="halt_on_error=0 exitcode=66 history_size=4 suppressions=$e2e_dir/tsan_suppressions.txt" \
  "$binary" -w > "$scratch/out" 2> "$scratch/err" &
pid=$!
id=$(wait_window Veskarra 120)
[ -n "$id" ] || fail "no window; stderr: $(head -c 3000 "$scratch/err")"
xdotool windowfocus --sync "$id" 2>/dev/null
xdotool keydown space
if [ -n "$seconds" ]; then
  # On a fast machine the song may reach its end within the hold; the demo then ends by
  # itself, which is the long form's outcome and as good a check.
  ended_early=yes
  if ! wait_for "$seconds" not_running "$pid"; then
    ended_early=
    xdotool keyup space
    xdotool key --window "$id" Escape
  fi
  wait_exit "$pid" 60
  xdotool keyup space 2>/dev/null
else
  wait_exit "$pid" 600
  xdotool keyup space 2>/dev/null
fi
reports=$(grep -c 'WARNING: ThreadSanitizer' "$scratch/err")
[ "$reports" -eq 0 ] || { head -c 20000 "$scratch/err"; fail "$reports ThreadSanitizer reports"; }
[ "$exit_status" = 0 ] || fail "status $exit_status; stderr: $(head -c 3000 "$scratch/err")"
if [ -n "$seconds" ] && [ -n "$ended_early" ]; then
  echo "ok: the song fast-forwarded to its end within ${seconds}s with the audio thread running, no race reported"
elif [ -n "$seconds" ]; then
  echo "ok: ${seconds}s of fast-forward against the audio thread, Escape, no race reported"
else
  echo "ok: the song fast-forwarded to its end with the audio thread running, no race reported"
fi
