#!/usr/bin/env bash
# Start-up with files missing or unusable: status 1, no window, and one line on standard
# error naming the file and the reason; for a picture, first the exact picture message on
# standard output, no line end (where both outputs go to one file, the line on standard
# error starts on a line of its own). A FIFO or a folder in a data file's place
# is refused at once, as a missing file is (reading a FIFO would wait for a writer forever).
# The real X11 video driver runs with no display: a program that reached for a screen
# before its assets were loaded would fail there with its own message on standard error.
source "$(dirname "$0")/common.sh" "$@"
unset DISPLAY

check() {   # check NAME EXPECTED_STDOUT EXPECTED_STDERR SETUP...
  local name=$1 expected=$2 expected_err=$3; shift 3
  local dir
  dir=$(make_workdir "$name")
  (cd "$dir" && eval "$@")
  (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout -s KILL 10 "$binary" -w \
      > "$scratch/$name.out" 2> "$scratch/$name.err")
  local status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, expected 1"
  printf '%s' "$expected" | cmp -s - "$scratch/$name.out" ||
    fail "$name: standard output was '$(cat "$scratch/$name.out")', expected '$expected'"
  [ "$(cat "$scratch/$name.err")" = "$expected_err" ] ||
    fail "$name: standard error was '$(cat "$scratch/$name.err")', expected '$expected_err'"
  echo "ok: $name"
}

check missing_heart "Couldn't open pic: heart.png" \
      "veskarra: cannot load data/heart.png: No such file or directory" rm data/heart.png
check missing_first "Couldn't open pic: circle32.png" \
      "veskarra: cannot load data/circle32.png: No such file or directory" rm data/circle32.png
check text_as_picture "Couldn't open pic: noise.png" \
      "veskarra: cannot load data/noise.png: not a usable picture" "echo not a picture > data/noise.png"
check fifo_as_picture "Couldn't open pic: heart.png" \
      "veskarra: cannot load data/heart.png: not a regular file" "rm data/heart.png && mkfifo data/heart.png"
check small_towers "Couldn't open pic: towers.png" "veskarra: cannot load data/towers.png: not a usable picture" \
      "/usr/bin/convert data/towers.png -crop 320x200+0+0 +repage PNG32:data/towers.png"
check small_texture "Couldn't open pic: circle34.png" \
      "veskarra: cannot load data/circle34.png: not a usable picture" \
      "/usr/bin/convert data/circle34.png -crop 340x273+0+0 +repage PNG32:data/circle34.png"
check missing_model "" "veskarra: cannot load data/gun.bare: No such file or directory" \
      rm data/gun.bare
check missing_module "" "veskarra: cannot load data/trevakul_4.mod: No such file or directory" \
      rm data/trevakul_4.mod
check fifo_as_model "" "veskarra: cannot load data/gun.bare: not a regular file" \
      "rm data/gun.bare && mkfifo data/gun.bare"
check fifo_as_module "" "veskarra: cannot load data/trevakul_4.mod: not a regular file" \
      "rm data/trevakul_4.mod && mkfifo data/trevakul_4.mod"
check folder_as_module "" "veskarra: cannot load data/trevakul_4.mod: it is a folder" \
      "rm data/trevakul_4.mod && mkdir data/trevakul_4.mod"
check model_index_out_of_range "" "veskarra: cannot load data/gun.bare: not a usable model" \
      "printf '\\0\\0\\0\\1\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\1\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\7' > data/gun.bare"
dir=$(make_workdir one_output)
rm "$dir/data/heart.png"
(cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout -s KILL 10 "$binary" -w \
   > "$scratch/both" 2>&1)
printf "Couldn't open pic: heart.png\nveskarra: cannot load data/heart.png: %s\n" \
  "No such file or directory" | cmp -s - "$scratch/both" ||
  fail "one_output: both outputs were '$(cat "$scratch/both")'"
echo "ok: one_output"
echo "all missing-file cases passed"
