#!/usr/bin/env bash
# Full screen as a party, a kiosk or a bare X session shows it, on each display size below,
# under openbox and without any window manager (full_screen_run in common.sh says what
# each run checks).
source "$(dirname "$0")/common.sh" "$@"
sizes="640x480 800x600 1024x768 1280x1024 1366x768 1920x1080 2560x1440 2560x1080 3840x2160"
workdir=$(make_workdir fullscreen)
for size in $sizes; do
  for manager in bare wm; do
    full_screen_run "${size%x*}" "${size#*x}" "$manager" "$workdir" "$binary" \
      SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  done
done
