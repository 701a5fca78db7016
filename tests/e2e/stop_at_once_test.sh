#!/usr/bin/env bash
# When SIGINT or SIGTERM end the demo at once, by their default action, instead of after the
# frame: during start-up, while loading is held up on a slow data file (hold_open.cpp stands
# in for the slow disk), the first one does, and nothing is shown; while the demo is stuck
# (its X server stopped with SIGSTOP, so no frame can end), the first one waits for the
# frame as ever, and a second one does.
source "$(dirname "$0")/common.sh" "$@"
g++ -shared -fPIC -o "$scratch/hold_open.so" "$e2e_dir/hold_open.cpp" -ldl ||
  fail "cannot build the open hold"
start_xvfb

for held in gun.bare:INT:130 trevakul_4.mod:TERM:143; do
  IFS=: read -r file signal status <<< "$held"
  cd "$(make_workdir "held_$file")" || fail "no work directory"
  rm -f "$scratch/held"
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$scratch/hold_open.so" \
    HOLD_OPEN_NAME="/$file" HOLD_OPEN_FLAG="$scratch/held" "$binary" -w \
    > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  wait_for 20 test -e "$scratch/held" || fail "$file: loading never reached it"
  kill -"$signal" "$pid"
  wait_exit "$pid" 5
  [ "$exit_status" = "$status" ] ||
    fail "$signal while $file loads: status $exit_status, expected $status at once"
  [ -z "$(window_named Veskarra)" ] || fail "$signal while $file loads: a window opened"
  echo "ok: $signal while $file loads ends the demo at once with status $status"
done

for signals in INT:INT:130 INT:TERM:143 TERM:INT:130; do
  IFS=: read -r first second status <<< "$signals"
  launch_demo "stuck_$first$second" dummy
  kill -STOP "$xvfb_pid"
  sleep 1   # the demo's frames fill the connection to the stopped server
  kill -"$first" "$pid"
  sleep 1
  kill -0 "$pid" 2> /dev/null || { kill -CONT "$xvfb_pid"; fail "$first: the demo was not stuck"; }
  kill -"$second" "$pid"
  wait_exit "$pid" 5
  kill -CONT "$xvfb_pid"
  [ "$exit_status" = "$status" ] ||
    fail "stuck, $first then $second: status $exit_status, expected $status at once"
  echo "ok: stuck, $first then $second ends the demo at once with status $status"
done
