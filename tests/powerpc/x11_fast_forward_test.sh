#!/usr/bin/env bash
# The powerpc program in an X window under qemu-user, with Space held from its first
# frame: the music and the pictures run ahead, and the demo reaches its last position and
# ends by itself with status 0, well before the music's real length (about 107 s).
# Usage: x11_fast_forward_test.sh VESKARRA_QEMU SOURCE_DIR
source "$(dirname "$0")/../e2e/common.sh" "$@"
launch_demo fast_forward dummy
start=$(date +%s)
xdotool keydown --window "$id" space
wait_exit "$pid" 200
xdotool keyup space 2>/dev/null
elapsed=$(( $(date +%s) - start ))
[ "$exit_status" = "0" ] || fail "status with Space held: $exit_status after ${elapsed}s"
[ "$elapsed" -lt 90 ] || fail "took ${elapsed}s: no faster than the music"
echo "ok: ended by itself with status 0 after ${elapsed}s with Space held"
