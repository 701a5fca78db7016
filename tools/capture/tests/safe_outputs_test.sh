#!/usr/bin/env bash
# All or nothing, and nothing else touched: names a user keeps beside an output (a link, a
# file, a folder called NAME.part) are never followed, replaced or removed; the longest legal
# name works; two runs writing the same file at once leave one run's complete bytes; INT,
# TERM and HUP mid-render and during ffmpeg's final mux stop the run, remove everything it
# made and keep the old output; an existing empty frames folder survives a failed run with
# its mode; usage errors and the reasons failures give.
# Arguments: CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh" "$@"
mkdir tmp empty
export TMPDIR=$scratch/tmp
module=(--module "$data/trevakul_4.mod")
range=(--data "$data" --fps 10 --scale 1 --to 5 --quiet)

no_leftovers() {   # no private folder of a run anywhere, nothing in TMPDIR
  local found
  found=$(find . -name '.veskarra-*')
  [ -z "$found" ] || fail "$1: left behind: $found"
  [ -z "$(ls -A tmp)" ] || fail "$1: left in TMPDIR: $(ls -A tmp)"
}

# Names beside the outputs that are the user's own.
echo precious > target
ln -s target song.wav.part
echo mine > X.part
mkdir shots.part && echo kept > shots.part/a
"$capture" "${module[@]}" --seconds 0.2 --wav song.wav > /dev/null 2> err.txt || fail "song.wav: $(cat err.txt)"
"$capture" "${module[@]}" --seconds 0.2 --wav X > /dev/null 2> err.txt || fail "X: $(cat err.txt)"
"$capture" "${range[@]}" --frames shots 2> err.txt || fail "shots: $(cat err.txt)"
[ -L song.wav.part ] && [ "$(cat target)" = precious ] || fail "the link song.wav.part was followed"
[ "$(cat X.part)" = mine ] || fail "X.part was replaced"
[ "$(cat shots.part/a 2> /dev/null)" = kept ] || fail "shots.part/ was emptied"
[ "$(stat -c %s song.wav)" -eq $(( 44 + 8820 * 4 )) ] && [ "$(ls shots | wc -l)" -gt 0 ] ||
  fail "the outputs beside them are wrong"
long=$(printf 'n%.0s' $(seq 251)).wav   # 255 bytes, the longest name a folder takes
"$capture" "${module[@]}" --seconds 0.1 --wav "$long" > /dev/null 2> err.txt ||
  fail "a 255-byte name: $(cat err.txt)"
no_leftovers "names beside the outputs"
echo "ok: names beside the outputs"

# Two runs of different lengths into one file at once, a few times over: the file is the
# complete bytes of a run that reported success.
for seconds in 200 300; do
  "$capture" "${module[@]}" --seconds $seconds --wav "ref$seconds.wav" > /dev/null || fail "reference"
done
for round in 1 2 3; do
  "$capture" "${module[@]}" --seconds 200 --wav same.wav > /dev/null 2> err1.txt &
  first=$!
  "$capture" "${module[@]}" --seconds 300 --wav same.wav > /dev/null 2> err2.txt
  second=$?
  wait "$first"
  first=$?
  { [ "$first" -eq 0 ] && cmp -s same.wav ref200.wav; } ||
    { [ "$second" -eq 0 ] && cmp -s same.wav ref300.wav; } ||
    fail "round $round: statuses $first and $second, and the file is not a successful run's bytes"
done
rm -f same.wav ref*.wav
no_leftovers "two runs at once"
echo "ok: two runs at once"

# stop_when SIGNAL PATTERN ARGS...: starts a run, sends SIGNAL once a path matching PATTERN
# (for find -path) exists, then expects status 1, the word "interrupted", the old out.wav and out.mp4
# untouched and nothing new left.
stop_when() {
  local signal=$1 pattern=$2 pid status _
  shift 2
  echo old > out.wav
  echo old > out.mp4
  "$capture" "$@" > /dev/null 2> err.txt &
  pid=$!
  for _ in $(seq 300); do
    [ -n "$(find . -path "$pattern")" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$(find . -path "$pattern")" ] || fail "$signal: never saw $pattern: $(cat err.txt)"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 1 ] || fail "$signal at $pattern: status $status: $(cat err.txt)"
  grep -q 'interrupted; nothing was kept' err.txt || fail "$signal at $pattern: $(cat err.txt)"
  [ "$(cat out.wav)" = old ] && [ "$(cat out.mp4)" = old ] ||
    fail "$signal at $pattern: an old output was replaced"
  [ ! -e frames ] || fail "$signal at $pattern: a frames folder was left"
  rm -f mux.mark
  no_leftovers "$signal at $pattern"
  echo "ok: $signal at $pattern"
}

whole=(--data "$data" --fps 10 --scale 1 --quiet --frames frames --wav out.wav)
video=()
[ -n "$(command -v ffmpeg)" ] && video=(--video out.mp4)
for signal in INT TERM HUP; do
  stop_when "$signal" './.veskarra-*/frame_000003.png' "${whole[@]}" "${video[@]}"
done
# A device is written in place from a private folder under TMPDIR, which goes too.
stop_when HUP './.veskarra-*/frame_000003.png' "${whole[@]/out.wav//dev/null}"
# The final mux: an ffmpeg stand-in takes the frames, then muxes slowly.
mkdir bin
cat > bin/ffmpeg << 'EOF'
#!/bin/bash
for out; do :; done
case "$*" in *pipe:0*) exec cat > "$out" ;; esac
touch mux.mark
trap 'kill $! 2> /dev/null; exit 143' TERM
sleep 10 &
wait $!
echo new > "$out"
EOF
chmod +x bin/ffmpeg
saved_path=$PATH
PATH="$scratch/bin:$PATH"
for signal in INT TERM HUP; do
  stop_when "$signal" ./mux.mark "${range[@]}" --frames frames --wav out.wav --video out.mp4
done
PATH=$saved_path
rm -f out.wav out.mp4

# Frames folders: one that exists empty is kept, with its mode, until the run succeeds;
# a trailing slash names the same folder.
mkdir kept && chmod 750 kept
"$capture" --data "$scratch/empty" --fps 10 --scale 1 --to 5 --quiet --frames kept/ \
    > /dev/null 2> err.txt &&
  fail "a run without data succeeded"
[ -d kept ] && [ "$(stat -c %a kept)" = 750 ] || fail "a failed run took the empty folder"
"$capture" "${range[@]}" --frames kept/ 2> err.txt || fail "--frames kept/: $(cat err.txt)"
[ "$(stat -c %a kept)" = 750 ] && [ "$(ls kept | wc -l)" -gt 0 ] ||
  fail "kept/: mode $(stat -c %a kept), $(ls kept | wc -l) frames"
no_leftovers "frames folders"
echo "ok: frames folders"

# Usage errors: no hexadecimal, no option taken as a value; reasons for what cannot be read.
for args in "${module[*]} --wav w.wav --seconds 0x10" "--frames --quiet"; do
  # shellcheck disable=SC2086
  "$capture" $args > /dev/null 2> err.txt
  [ $? -eq 2 ] || fail "'$args' was not a usage error: $(cat err.txt)"
done
[ ! -e --quiet ] && [ ! -e w.wav ] || fail "a usage error wrote something"
mkdir adir
"$capture" --module adir --wav w.wav 2> err.txt
grep -q '^veskarra-capture: cannot read adir: Is a directory$' err.txt || fail "$(cat err.txt)"
"$capture" --data empty --wav w.wav > /dev/null 2> err.txt
grep -q "^veskarra-capture: cannot load the demo's data from empty: empty/circle32.png: No such file or directory$" err.txt ||
  fail "$(cat err.txt)"
echo "all safe-output cases passed"
