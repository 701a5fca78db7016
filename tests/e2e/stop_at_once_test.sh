#!/usr/bin/env bash
# When SIGINT or SIGTERM end the demo at once, by their default action, instead of after the
# frame. During start-up the first one does, and nothing is shown: while loading is held up
# on a slow data file (hold_open.cpp stands in for the slow disk), also when the signal is
# taken on a thread other than the main one, and while the connection to the display waits
# on an X server that does not answer (stopped with SIGSTOP). Once the demo runs and is
# stuck (its X server stopped, so no frame can end), the first one waits for the frame as
# ever, and a second one does.
source "$(dirname "$0")/common.sh" "$@"
g++ -shared -fPIC -o "$scratch/hold_open.so" "$e2e_dir/hold_open.cpp" -ldl -pthread ||
  fail "cannot build the open hold"
start_xvfb

#   file held open | signal | status | where the signal is taken
held_cases=(
  "gun.bare        | INT    | 130    | main"
  "trevakul_4.mod  | TERM   | 143    | main"
  "gun.bare        | TERM   | 143    | other"
)
for row in "${held_cases[@]}"; do
  IFS='|' read -r file signal status taken <<< "$row"
  file=$(echo $file) signal=$(echo $signal) status=$(echo $status) taken=$(echo $taken)
  name="$signal while $file loads, taken on the $taken thread"
  cd "$(make_workdir "held_${file}_$taken")" || fail "no work directory"
  rm -f "$scratch/held"
  thread=()
  [ "$taken" = other ] && thread=(HOLD_OPEN_ON_THREAD=1)
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD="$scratch/hold_open.so" \
    HOLD_OPEN_NAME="/$file" HOLD_OPEN_FLAG="$scratch/held" "${thread[@]}" "$binary" -w \
    > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  wait_for 20 test -e "$scratch/held" || fail "$file: loading never reached it"
  kill -"$signal" "$pid"
  wait_exit "$pid" 5
  [ "$exit_status" = "$status" ] || fail "$name: status $exit_status, expected $status at once"
  [ -z "$(window_named Veskarra)" ] || fail "$name: a window opened"
  echo "ok: $name ends the demo at once with status $status"
done

# The display's X server stopped before the demo starts: its connection waits for the
# server's answer (the server's listening socket holds it, unaccepted), and there the first
# signal ends it.
display_waiting() {   # the display's listening socket holds a connection not yet accepted
  ss -xlH | awk -v path="X11-unix/X${DISPLAY#:}" '$5 ~ path "$" && $3 > 0 { found = 1 } END { exit !found }'
}
cd "$(make_workdir display_stopped)" || fail "no work directory"
kill -STOP "$xvfb_pid"
env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" -w > "$scratch/out" 2> "$scratch/err" &
pid=$!
if ! wait_for 20 display_waiting; then
  kill -CONT "$xvfb_pid"
  fail "the demo never waited on the display: $(cat "$scratch/err")"
fi
kill -INT "$pid"
wait_exit "$pid" 5
kill -CONT "$xvfb_pid"
[ "$exit_status" = 130 ] ||
  fail "INT while the display does not answer: status $exit_status, expected 130 at once"
[ -z "$(window_named Veskarra)" ] || fail "INT while the display does not answer: a window opened"
echo "ok: INT while the display does not answer ends the demo at once with status 130"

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
