#!/usr/bin/env bash
# How the demo ends besides its music and Escape: the window's close request is ignored;
# SIGINT and SIGTERM end it after the current frame, by that signal (a shell's status 130
# and 143; stop_at_once_test.sh has the cases where they end it at once); SIGHUP ends it by
# its default action. (SIGQUIT, ended by its default action
# too, is left out: a script's background job starts with it ignored.) Without a display it says so
# in one line and ends with status 1 at once, unless SDL_VIDEODRIVER names a driver.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh" "$@"

launch_demo close dummy
python3 "$here/close_request.py" "$id" || fail "no close request was sent"
sleep 1
kill -0 "$pid" 2> /dev/null || fail "the close request ended the demo"
echo "ok: the close request is ignored"
kill -TERM "$pid"
wait_exit "$pid" 5
[ "$exit_status" = 143 ] || fail "TERM after the close request: status $exit_status"

for signal in INT:130 TERM:143 HUP:129; do
  launch_demo "${signal%:*}" dummy
  kill -"${signal%:*}" "$pid"
  wait_exit "$pid" 5
  [ "$exit_status" = "${signal#*:}" ] ||
    fail "${signal%:*}: status $exit_status, expected ${signal#*:}; stderr: $(cat "$scratch/err")"
  echo "ok: ${signal%:*} ends the demo with status ${signal#*:}"
done

# no_display NAME EXPECTED_LINE ENVIRONMENT...: status 1 and that line alone on standard
# error, also with nothing set up for Wayland (no XDG_RUNTIME_DIR), where SDL tries it too.
no_display() {
  local name=$1 line=$2 dir status
  shift 2
  dir=$(make_workdir "$name")
  (cd "$dir" && env -u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY \
     SDL_AUDIODRIVER=dummy "$@" \
     timeout -s KILL 20 "$binary" -w > "$scratch/out" 2> "$scratch/err")
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status, expected 1"
  [ "$(cat "$scratch/err")" = "$line" ] || fail "$name: standard error: $(cat "$scratch/err")"
  [ ! -s "$scratch/out" ] || fail "$name: standard output: $(cat "$scratch/out")"
  echo "ok: $name"
}
no_display no_display 'veskarra: no display: DISPLAY is not set'
no_display closed_display 'veskarra: cannot open the display :4999' DISPLAY=:4999

# A driver asked for by name is used: the dummy one runs without any display.
dir=$(make_workdir dummy_driver)
(cd "$dir" && exec env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$binary" -w \
   > "$scratch/out" 2> "$scratch/err") &
pid=$!
sleep 2
kill -0 "$pid" 2> /dev/null || fail "the dummy driver was refused: $(cat "$scratch/err")"
kill -INT "$pid"
wait_exit "$pid" 5
[ "$exit_status" = 130 ] || fail "the dummy driver's run: status $exit_status"
echo "ok: SDL_VIDEODRIVER=dummy is honoured"
