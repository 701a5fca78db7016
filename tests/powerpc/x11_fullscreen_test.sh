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
  start_demo "$name" 60 env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary"
  xdotool mousemove 960 540
  sleep 3   # in the opening scene, before the first overlay
  cursor=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  [ "${cursor##* }" -eq 0 ] || fail "$name: the cursor shows over the demo: $cursor"
  screenshot root "$scratch/$name.rgb"
  python3 "$e2e_dir/check_fullscreen.py" --unscaled "$scratch/$name.rgb" 1920 1080 \
    "$scratch/towers.rgb" > "$scratch/check" 2>&1 || fail "$name: $(cat "$scratch/check")"
  escape_demo "$name" 30
  echo "ok: $name: the opening scene whole in the middle of a black screen, no cursor; Escape ends with 0"
}

full_screen no_wm
start_wm
full_screen openbox
