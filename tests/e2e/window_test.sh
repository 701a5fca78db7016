#!/usr/bin/env bash
# The real binary in a real X window: a 640x480 window titled "Veskarra" appears, its
# pixels are the work frame doubled (2x2 blocks whose rows come from the towers picture of
# the opening scene), and Escape ends the program with status 0.
source "$(dirname "$0")/common.sh" "$@"
launch_demo window dummy
geometry=$(xdotool getwindowgeometry "$id" | grep Geometry | awk '{print $2}')
[ "$geometry" = "640x480" ] || fail "window geometry $geometry"
echo "ok: window 640x480 titled Veskarra"

sleep 2   # well inside the opening scene, before the first overlay
screenshot "$id" "$scratch/shot.rgb"
towers_rgb data
python3 "$e2e_dir/check_screen.py" "$scratch/shot.rgb" "$scratch/towers.rgb" ||
  fail "the screen is not the opening scene doubled"
echo "ok: screen shows the work frame doubled"

escape_demo window 10
echo "ok: Escape ends with status 0"
