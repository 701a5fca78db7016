#!/usr/bin/env bash
# The powerpc program in a real X window, under qemu-user on Xvfb with a window manager:
# a 640x480 window titled "Veskarra" without a cursor over it, whose opening scene a few
# seconds in is the x86 program's at the same moment, colour for colour (the big-endian
# pixel words through SDL's X11 driver to a little-endian server); Escape ends it with
# status 0.
# Usage: x11_window_test.sh VESKARRA_QEMU SOURCE_DIR X86_VESKARRA
source "$(dirname "$0")/../e2e/common.sh" "$@"
powerpc=$binary
x86=$(realpath "$3")
[ -x "$x86" ] || fail "no native veskarra at $3 (build the native tree first)"
build_cursor_probe
start_xvfb
start_wm

# The shot is taken this long after the window appears, in the opening scene before
# the first overlay; both programs open their window when the music starts.
seconds_in=3
binary=$x86
launch_demo x86 dummy
sleep "$seconds_in"
screenshot "$id" "$scratch/x86.rgb"
escape_demo x86 30

xdotool mousemove 400 300
before=$("$scratch/cursor_probe") || fail "cannot read the cursor"
[ "${before##* }" -gt 0 ] || fail "no visible cursor before the demo: $before"
binary=$powerpc
launch_demo powerpc dummy
shown=$(date +%s%N)
geometry=$(xdotool getwindowgeometry "$id" | grep Geometry | awk '{print $2}')
[ "$geometry" = "640x480" ] || fail "window geometry $geometry"
echo "ok: window 640x480 titled Veskarra"

xdotool mousemove --window "$id" 320 240
sleep 0.5
cursor=$("$scratch/cursor_probe") || fail "cannot read the cursor"
[ "${cursor##* }" -eq 0 ] || fail "the cursor shows over the window: $cursor (before: $before)"
echo "ok: no cursor over the window ($cursor; $before before the demo)"

matching_shot "$id" "$scratch/x86.rgb" "$shown" "$seconds_in"
echo "ok: the screen is the x86 program's (shot $matched)"
escape_demo powerpc 30
echo "ok: Escape ends with status 0"
