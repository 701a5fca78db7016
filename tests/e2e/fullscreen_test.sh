#!/usr/bin/env bash
# Full screen as a party, a kiosk or a bare X session shows it, on each display size below,
# under openbox and without any window manager: the demo started without -w shows its
# 640x480 screen scaled by the largest factor that fits, centred, black around it, in sharp
# blocks, with the opening scene (check_fullscreen.py says how); no cursor over it; Escape
# ends it with status 0.
source "$(dirname "$0")/common.sh" "$@"
here=$(realpath "$(dirname "$0")")
sizes="640x480 800x600 1024x768 1280x1024 1366x768 1920x1080 2560x1440 2560x1080 3840x2160"

g++ -O1 -o "$scratch/cursor_probe" "$here/cursor_probe.cpp" -lXfixes -lX11 ||
  fail "cannot build the cursor probe"
/usr/bin/convert "$source_dir/data/towers.png" -depth 8 "rgb:$scratch/towers.rgb"
workdir=$(make_workdir fullscreen)

centre_lit() {   # centre_lit WIDTH HEIGHT: the middle pixel of the display is not black
  local rgb
  rgb=$(/usr/bin/import -window root -crop "1x1+$(($1 / 2))+$(($2 / 2))" -depth 8 rgb:- | od -An -tx1)
  [ -n "${rgb//[ 0]/}" ]
}

full_screen_run() {   # full_screen_run WIDTH HEIGHT wm|bare
  local w=$1 h=$2 name="$1x$2 $3" before cursor
  start_xvfb "${w}x${h}x24"
  [ "$3" = wm ] && start_wm
  xdotool mousemove $((w / 2)) $((h / 2))
  before=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  (cd "$workdir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary") \
    > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  id=$(wait_window Veskarra 20)
  [ -n "$id" ] || fail "$name: no window named Veskarra; stderr: $(cat "$scratch/err")"
  wait_for 10 centre_lit "$w" "$h" || fail "$name: the picture never showed"
  screenshot root "$scratch/shot.rgb"
  cursor=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  # Ended before the picture is examined: the demo draws as fast as it can.
  xdotool key --window "$id" Escape 2> /dev/null   # the window may be gone before the key-up
  wait_exit "$pid" 10
  [ "$exit_status" = 0 ] || fail "$name: status after Escape: $exit_status"
  [ "${before##* }" -gt 0 ] && [ "${cursor##* }" -eq 0 ] ||
    fail "$name: the cursor shows over the demo ($cursor; $before before it)"
  python3 "$here/check_fullscreen.py" "$scratch/shot.rgb" "$w" "$h" "$scratch/towers.rgb" \
    > "$scratch/check" 2>&1 || fail "$name: $(cat "$scratch/check")"
  echo "ok: $name: $(head -n 1 "$scratch/check"), sharp, no cursor, Escape gives status 0"
  stop_display
}

for size in $sizes; do
  for manager in bare wm; do
    full_screen_run "${size%x*}" "${size#*x}" "$manager"
  done
done
