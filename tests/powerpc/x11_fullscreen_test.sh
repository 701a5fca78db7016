#!/usr/bin/env bash
# The powerpc program full screen under qemu-user on a 1920x1080 Xvfb display, first with
# no window manager, then under openbox. Classic SDL 1.2 cannot change Xvfb's video mode,
# so it covers the screen with a black window and shows its 640x480 screen unscaled in the
# middle: the opening scene doubled, whole, with nothing but black around it and no cursor.
# Escape ends it with status 0 each time.
# Usage: x11_fullscreen_test.sh VESKARRA_QEMU SOURCE_DIR
source "$(dirname "$0")/../e2e/common.sh" "$@"
build_cursor_probe
towers_rgb "$source_dir/data"
start_xvfb 1920x1080x24

full_screen() {   # full_screen NAME: one run, checked
  local name=$1
  cd "$(make_workdir "$name")" || fail "no work directory"
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  id=$(wait_window Veskarra 60)
  [ -n "$id" ] || fail "$name: no window named Veskarra; stderr: $(cat "$scratch/err")"
  xdotool mousemove 960 540
  sleep 3   # in the opening scene, before the first overlay
  cursor=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  [ "${cursor##* }" -eq 0 ] || fail "$name: the cursor shows over the demo: $cursor"
  screenshot root "$scratch/$name.rgb"
  python3 - "$scratch/$name.rgb" "$scratch/$name-middle.rgb" <<'PY' || fail "$name: not centred on black"
import sys
W, H, w, h = 1920, 1080, 640, 480
shot = open(sys.argv[1], "rb").read()
assert len(shot) == W * H * 3, "screenshot is not 1920x1080"
left, top = (W - w) // 2, (H - h) // 2
middle = b"".join(shot[3 * (W * y + left):3 * (W * y + left + w)] for y in range(top, top + h))
around = sum(shot) - sum(middle)
if around:
    sys.exit("the screen around the middle 640x480 is not black")
if not any(middle[k:k + 3] != b"\0\0\0" for k in range(0, len(middle), 3 * 641)):
    sys.exit("the middle is black too")
open(sys.argv[2], "wb").write(middle)
PY
  python3 "$e2e_dir/check_screen.py" "$scratch/$name-middle.rgb" "$scratch/towers.rgb" ||
    fail "$name: the middle is not the opening scene doubled"
  xdotool key --window "$id" Escape
  wait_exit "$pid" 30
  [ "$exit_status" = "0" ] || fail "$name: status after Escape: $exit_status"
  echo "ok: $name: the opening scene whole in the middle of a black screen, no cursor; Escape ends with 0"
}

full_screen no_wm
start_wm
full_screen openbox
