#!/usr/bin/env bash
# Full screen as a party shows it: on a 1920x1080 display with a window manager, the demo
# started without -w covers the screen, shows its 640x480 screen scaled to 1440x1080
# between black bars, hides the cursor, and Escape ends it with status 0.
source "$(dirname "$0")/common.sh" "$@"
here=$(realpath "$(dirname "$0")")
g++ -O1 -o "$scratch/cursor_probe" "$here/cursor_probe.cpp" -lXfixes -lX11 ||
  fail "cannot build the cursor probe"
start_xvfb 1920x1080x24
start_wm
xdotool mousemove 960 540
before=$("$scratch/cursor_probe") || fail "cannot read the cursor"
[ "${before##* }" -gt 0 ] || fail "no visible cursor before the demo: $before"

cd "$(make_workdir fullscreen)" || fail "no work directory"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" > "$scratch/out" 2> "$scratch/err" &
pid=$!
id=$(wait_window Veskarra 20)
[ -n "$id" ] || fail "no window named Veskarra; stderr: $(cat "$scratch/err")"
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
  fail "not full screen: $(xprop -id "$id" _NET_WM_STATE)"
geometry=$(xdotool getwindowgeometry "$id" | grep Geometry | awk '{print $2}')
[ "$geometry" = "1920x1080" ] || fail "window geometry $geometry"
echo "ok: a full-screen window of 1920x1080"

xdotool mousemove 960 540
sleep 2   # well inside the opening scene, before the first overlay
cursor=$("$scratch/cursor_probe") || fail "cannot read the cursor"
[ "${cursor##* }" -eq 0 ] || fail "the cursor shows over the demo: $cursor (before: $before)"
echo "ok: cursor hidden ($cursor; $before before the demo)"

/usr/bin/import -window root "$scratch/shot.png" || fail "screenshot"
/usr/bin/convert "$scratch/shot.png" -depth 8 "rgb:$scratch/shot.rgb"
/usr/bin/convert data/towers.png -depth 8 "rgb:$scratch/towers.rgb"
python3 "$here/check_fullscreen.py" "$scratch/shot.rgb" "$scratch/towers.rgb" ||
  fail "the screen is not the opening scene scaled to 1440x1080 between black bars"
echo "ok: the screen is scaled to 1440x1080 between black bars"

xdotool key --window "$id" Escape
wait_exit "$pid" 10
[ "$exit_status" = "0" ] || fail "status after Escape: $exit_status"
echo "ok: Escape ends with status 0"
