#!/usr/bin/env bash
# The release's PowerPC package, unchanged, on an emulated Power Mac (scripts/ppc-machine.sh:
# a real 32-bit PowerPC kernel, its framebuffer console, ADB keyboard and ES1370 card), as
# a user on the text console starts it, without X:
#   - the whole demo plays to its end by itself, status 0, nothing printed; the guest's
#     screen in the opening scene is the x86 program's frame, colour for colour
#     (compare_screens.py, which two swapped channels, reversed words or alpha shown as
#     colour fail), and the card's output, recorded by qemu, is the offline render over
#     30 s of music, byte for byte after the silence before it;
#   - Escape pressed on the keyboard (qemu's sendkey) ends it with status 0, at once;
#   - a missing picture gives the exact message and status 1;
#   - a machine without a framebuffer, and framebuffers that cannot show the 640x480 screen
#     at 32 bits a pixel (16 bits, 512x384), give one line and status 1.
# The whole run takes a core for about as long as the demo; the short runs share the other.
# Every run's times are the guest's (qemu counts instructions), whatever the host's load.
# Usage: power_mac_test.sh SOURCE_DIR CAPTURE_BINARY   (after scripts/release.sh)
set -u
source_dir=$(cd "$1" && pwd)
capture=$(realpath "$2")
here=$source_dir/tests/powerpc
source "$source_dir/tests/e2e/common.sh" "$capture" "$source_dir"
machine=$source_dir/scripts/ppc-machine.sh
name=veskarra-$(cat "$source_dir/VERSION")

mkdir "$scratch/unpacked"
tar -C "$scratch/unpacked" -xzf "$source_dir/dist/$name-linux-powerpc.tar.gz" ||
  fail "the PowerPC archive does not unpack"
package=$scratch/unpacked/$name-powerpc
[ -f "$package/veskarra" ] || fail "the PowerPC archive holds no $name-powerpc/veskarra"

# The guest's time at the program's end, from the machine's log.
ended_after() { sed -n 's/.*ended with status [0-9]* after \([0-9]*\) ms.*/\1/p' "$1"; }

# The whole run, on its own core. Should the demo not end by itself, it is stopped at
# 200 s of the guest's time (status 143), well after the music's 107 s.
"$machine" --sound "$scratch/run.wav" --screens "$scratch/screens" --log "$scratch/run.log" \
  --stop-after 200 "$package" > "$scratch/run.out" 2> "$scratch/run.err" &
whole_run=$!
# A failure before its end stops it (the machine goes with the script).
trap 'kill "$whole_run" 2> /dev/null; wait "$whole_run" 2> /dev/null; cleanup' EXIT

# The short runs meanwhile, one after another.
short() {   # short NAME EXPECTED_STATUS [OPTIONS...] PACKAGE: one run; sets out, err, status
  local name=$1 expected=$2
  shift 2
  "$machine" --log "$scratch/short.log" "$@" > "$scratch/out" 2> "$scratch/err"
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
  [ "$status" = "$expected" ] ||
    fail "$name: status $status, not $expected; stdout '$out', stderr '$err'; the machine's log ends: $(tail -n 20 "$scratch/short.log")"
}

short "Escape" 0 --key 4:esc --stop-after 30 "$package"
[ -z "$out$err" ] || fail "Escape: printed '$out' '$err'"
at=$(ended_after "$scratch/short.log")
[ -n "$at" ] && [ "$at" -lt 6000 ] || fail "Escape at 4 s: the program ended after $at ms"
echo "ok: Escape on the keyboard at 4 s ends the demo with status 0 after $at ms"

cp -r "$package" "$scratch/no-heart"
rm "$scratch/no-heart/data/heart.png"
short "a missing picture" 1 "$scratch/no-heart"
[ "$out" = "Couldn't open pic: heart.png" ] ||
  fail "a missing picture: standard output '$out', not the message"
[ "$err" = "veskarra: cannot load data/heart.png: No such file or directory" ] ||
  fail "a missing picture: standard error '$err'"
echo "ok: a missing picture: \"$out\" and status 1"

displays=(
  "none|veskarra: no display: DISPLAY is not set, and the framebuffer /dev/fb0 cannot be used: No such file or directory"
  "640x480x16|veskarra: cannot open the 640x480 screen: the framebuffer /dev/fb0 is 640x480 at 16 bits a pixel; the demo needs 640x480 or more at 32"
  "512x384x32|veskarra: cannot open the 640x480 screen: the framebuffer /dev/fb0 is 512x384 at 32 bits a pixel; the demo needs 640x480 or more at 32"
)
for row in "${displays[@]}"; do
  IFS='|' read -r display line <<< "$row"
  short "framebuffer $display" 1 --display "$display" "$package"
  [ -z "$out" ] && [ "$err" = "$line" ] ||
    fail "framebuffer $display: stdout '$out', stderr '$err'"
  echo "ok: framebuffer $display: \"$err\", status 1"
done

# The whole run's end.
wait "$whole_run"
status=$?
[ "$status" = 0 ] ||
  fail "the whole run: status $status; stderr: $(cat "$scratch/run.err"); the machine's log ends: $(tail -n 20 "$scratch/run.log")"
[ ! -s "$scratch/run.out" ] && [ ! -s "$scratch/run.err" ] ||
  fail "the whole run printed: $(cat "$scratch/run.out" "$scratch/run.err")"
at=$(ended_after "$scratch/run.log")
[ -n "$at" ] && [ "$at" -ge 100000 ] || fail "the whole run ended after $at ms, before the music's end"
echo "ok: the demo played to its end by itself in $at ms of the guest's time, status 0"

"$capture" --data "$package/data" --frame-at-ms 3000 --png "$scratch/x86.png" > /dev/null 2>&1 ||
  fail "no x86 frame from the capture tool"
/usr/bin/convert "$scratch/x86.png" -depth 8 "rgb:$scratch/x86.rgb" || fail "cannot read the x86 frame"
# The opening scene runs for the first 7.7 s of the music; the shots from 1 to 6 s after
# the start are all in it.
for ms in 001000 002000 003000 004000 005000 006000; do
  shot=$scratch/screens/screen-$ms.png
  [ -f "$shot" ] || fail "no screen at $ms ms: $(ls "$scratch/screens")"
  /usr/bin/convert "$shot" -depth 8 "rgb:$scratch/shot.rgb" || fail "cannot read $shot"
  python3 "$here/compare_screens.py" "$scratch/shot.rgb" "$scratch/x86.rgb" > "$scratch/compare.log" ||
    fail "the screen at $ms ms is not the x86 program's: $(cat "$scratch/compare.log")"
done
echo "ok: the guest's screens from 1 to 6 s are the x86 program's frames, colour for colour"

"$capture" --module "$package/data/trevakul_4.mod" --wav "$scratch/offline.wav" --seconds 40 \
  > /dev/null || fail "offline render"
python3 "$here/compare_sound.py" --wav "$scratch/run.wav" "$scratch/offline.wav" little 30 ||
  fail "the sound card's output is not the offline render"
echo "ok: the sound card played the offline render, byte for byte over 30 s"
