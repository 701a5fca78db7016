#!/usr/bin/env bash
# Where outputs land, however they are named: through links (the bytes go where the link
# leads, the link stays), through names of open files (/dev/stdout, /dev/fd/N,
# /proc/self/fd/N write to that file, also inside a private mount namespace with a /dev of
# its own, where nothing may be created in /dev); standard error as an output gets nothing
# but the output; outputs that are one file or lie in the
# frames folder, or that are an input of the run, are refused before anything is written; a
# replaced file keeps its mode and
# one the user may not write is refused; an encoder that writes nothing, a full TMPDIR, a
# full disk and an output folder renamed mid-run are reported, and leave nothing behind.
# Arguments: CAPTURE_BINARY SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_common.sh" "$@"
mkdir tmp sub
chmod 755 "$scratch"   # an ordinary user reaches the files below
export TMPDIR=$scratch/tmp
module=(--module "$data/trevakul_4.mod" --seconds 0.1)
wav_bytes=$(( 44 + 4410 * 4 ))
"$capture" "${module[@]}" --wav reference.wav > /dev/null || fail "reference run"
"$capture" --data "$data" --to-ms 100 --quiet --wav demo.wav || fail "reference demo run"

no_leftovers() {
  local found
  found=$(find . tmp -name '.veskarra-*' -o -path './tmp/*' -print)
  [ -z "$found" ] || fail "$1: left behind: $found"
}

# /dev/stdout and its kin run in a /dev of their own: see output_cases.sh.
source "$here/../../output/tests/output_cases.sh"

# Names through links and open files. Each case: a setup, the name given to --wav, the
# file that must then hold the WAV, and a link that must still be a link.
#   name                 | setup                                        | --wav            | holds       | link
link_cases=(
  "link into a folder    | ln -s sub/real.wav link.wav                  | link.wav         | sub/real.wav | link.wav"
  "dangling link         | ln -s sub/new.wav dangling.wav               | dangling.wav     | sub/new.wav  | dangling.wav"
  "chain of links        | ln -s sub/far.wav l1; ln -s l1 l2            | l2               | sub/far.wav  | l2"
  "relative link in sub  | ln -s ../up.wav sub/rel.wav                  | sub/rel.wav      | up.wav       | sub/rel.wav"
  "/dev/fd/3             | :                                            | /dev/fd/3        | fd3.wav      | -"
  "/proc/self/fd/3       | :                                            | /proc/self/fd/3  | fd3.wav      | -"
  "/dev/stdout           | :                                            | /dev/stdout      | stdout.wav   | -"
  "link to /dev/stdout   | ln -s /dev/stdout to_stdout                  | to_stdout        | stdout.wav   | to_stdout"
)
for row in "${link_cases[@]}"; do
  read_name_case "$row"
  [ "${run[0]:-}" = skip ] && continue
  eval "$setup"
  "${run[@]}" "$capture" "${module[@]}" --wav "$given" > stdout.wav 2> err.txt 3> fd3.wav ||
    fail "$name: $(cat err.txt)"
  check_name_case reference.wav
  no_leftovers "$name"
  rm -f stdout.wav fd3.wav
  echo "ok: $name"
done
# The demo's render writes an open file the same way.
if [ "${run_dev[0]:-}" != skip ]; then
  "${run_dev[@]}" "$capture" --data "$data" --to-ms 100 --quiet --wav /dev/stdout > stdout.wav 2> err.txt ||
    fail "render to /dev/stdout: $(cat err.txt)"
  cmp -s stdout.wav demo.wav || fail "render to /dev/stdout: other bytes ($(stat -c %s stdout.wav))"
  [ ${#run_dev[@]} -eq 0 ] || dev_intact "render to /dev/stdout"
  echo "ok: render to /dev/stdout"
fi

# Standard error as an output, by its name or as the file standard output is open on too
# (2>&1): it gets the output's bytes and nothing else, no progress, note or summary (the runs
# are not --quiet).
"$capture" --data "$data" --frame-at-ms 100 --png frame.png --quiet || fail "reference frame"
cp -r "$data" silent
printf 'not a module' > silent/trevakul_4.mod
"$capture" --data silent --to-ms 100 --quiet --wav silent.wav 2> /dev/null || fail "reference silent run"
#   name                       | arguments                                 | redirection | reference
stderr_cases=(
  "module to /dev/stderr       | ${module[*]} --wav /dev/stderr            | > out.txt 2> got | reference.wav"
  "render to /dev/stderr       | --data $data --to-ms 100 --wav /dev/stderr | > out.txt 2> got | demo.wav"
  "frame to /dev/stderr        | --data $data --frame-at-ms 100 --png /dev/stderr | > out.txt 2> got | frame.png"
  "silent module, note held back | --data silent --to-ms 100 --wav /dev/stderr | > out.txt 2> got | silent.wav"
  "module to - with 2>&1       | ${module[*]} --wav -                      | > got 2>&1  | reference.wav"
  "render to - with 2>&1       | --data $data --to-ms 100 --wav -          | > got 2>&1  | demo.wav"
)
for row in "${stderr_cases[@]}"; do
  IFS='|' read -r name args redirection reference <<< "$row"
  name=$(echo $name) reference=$(echo $reference)
  run=()
  [[ "$args" == */dev/stderr* ]] && run=("${run_dev[@]}")
  [ "${run[0]:-}" = skip ] && continue
  # shellcheck disable=SC2086
  eval '"${run[@]}" "$capture" $args' "$redirection"
  status=$?
  [ ${#run[@]} -eq 0 ] || dev_intact "$name"
  [ "$status" -eq 0 ] || fail "$name: status $status: $(head -c 300 got)"
  cmp -s got "$reference" || fail "$name: $(stat -c %s got) bytes, not $reference's $(stat -c %s "$reference"): $(cmp got "$reference" 2>&1)"
  no_leftovers "$name"
  echo "ok: $name"
done
rm -rf got silent silent.wav frame.png

# Outputs that collide: status 2 before anything is written, however they are spelt.
mkdir existing
echo old > a.wav
ln a.wav hard.wav
ln -s a.wav soft.wav
collide_cases=(
  "--video s.mp4 --wav s.mp4"
  "--frames fr --wav fr/a.wav"
  "--frames fr/ --video ./fr/sub/v.mp4"
  "--frames existing --wav sub/../existing/w.wav"
  "--wav a.wav --video ./a.wav"
  "--wav soft.wav --video a.wav"
  "--wav hard.wav --video a.wav"
  "--wav - --video /dev/stdout"
  "--wav sub/../x.wav --video x.wav"
)
for args in "${collide_cases[@]}"; do
  run=()
  [[ "$args" == */dev/stdout* ]] && run=("${run_dev[@]}")
  [ "${run[0]:-}" = skip ] && continue
  # shellcheck disable=SC2086
  "${run[@]}" "$capture" --data "$data" --to-ms 100 --quiet $args > /dev/null 2> err.txt
  status=$?
  [ ${#run[@]} -eq 0 ] || dev_intact "$args"
  [ "$status" -eq 2 ] || fail "'$args': status $status: $(cat err.txt)"
  grep -q 'same file\|lies inside' err.txt || fail "'$args': $(head -1 err.txt)"
  [ ! -e s.mp4 ] && [ ! -e x.wav ] && [ ! -e fr ] && [ ! -e sub/v.mp4 ] && [ -z "$(ls -A existing)" ] &&
    [ "$(cat a.wav)" = old ] || fail "'$args' wrote something"
  no_leftovers "$args"
done
echo "ok: colliding outputs refused"

# An output that is one of the run's inputs (the module, a data file, the program itself;
# through links and hard links too): status 2 before anything is read or written.
cp -r "$data" own
cp "$data/trevakul_4.mod" song.mod
ln -s song.mod song_link.mod
ln song.mod song_hard.mod
cp "$capture" capture_copy
ln -s capture_copy capture_link
#   arguments                                              | what it would overwrite
input_cases=(
  "--module song.mod --wav song.mod                        | the module it reads"
  "--module song_link.mod --wav ./song_hard.mod            | the module it reads"
  "--data own --frame-at-ms 1000 --png own/heart.png       | own/heart.png, one of the demo's data files"
  "--data own/ --to-ms 100 --wav ./own/../own/gun.bare     | own/gun.bare, one of the demo's data files"
  "--data own --contact-sheet own/towers.png               | own/towers.png, one of the demo's data files"
  "--module song.mod --wav capture_link                    | the program itself"
)
for row in "${input_cases[@]}"; do
  IFS='|' read -r args what <<< "$row"
  args=$(echo $args) what=$(echo $what)
  # shellcheck disable=SC2086
  ./capture_copy --quiet $args > /dev/null 2> err.txt
  failed=$?
  [ "$failed" -eq 2 ] || fail "'$args': status $failed: $(cat err.txt)"
  grep -q -- "would overwrite $what" err.txt || fail "'$args': $(head -1 err.txt)"
  diff -r own "$data" > /dev/null && cmp -s song.mod "$data/trevakul_4.mod" &&
    cmp -s capture_copy "$capture" || fail "'$args' changed an input"
  no_leftovers "$args"
  echo "ok: $args: refused, $what kept"
done
rm -rf own song.mod song_link.mod song_hard.mod capture_copy capture_link
# Names alike that are not one place are fine.
"$capture" --data "$data" --to-ms 100 --quiet --frames fr --wav fr.wav 2> err.txt ||
  fail "--frames fr --wav fr.wav: $(cat err.txt)"
rm -rf fr fr.wav a.wav hard.wav soft.wav
echo "ok: a frames folder beside a WAV of a longer name"

# A replaced file keeps its mode; one its user may not write is refused.
for mode in 444 640; do
  echo old > "mode$mode.wav"
  chmod "$mode" "mode$mode.wav"
  "$capture" "${module[@]}" --wav "mode$mode.wav" > /dev/null 2> err.txt || fail "mode $mode: $(cat err.txt)"
  cmp -s "mode$mode.wav" reference.wav || fail "mode $mode: not replaced"
  [ "$(stat -c %a "mode$mode.wav")" = "$mode" ] || fail "mode $mode became $(stat -c %a "mode$mode.wav")"
done
echo "ok: replaced files keep their modes"
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
  mkdir open && chmod 777 open && echo old > open/ro.wav && chmod 444 open/ro.wav
  chown nobody open/ro.wav
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$capture" "${module[@]}" --wav open/ro.wav > /dev/null 2> err.txt
  failed_saying $? "a read-only file as an ordinary user" 'cannot write open/ro.wav: Permission denied'
  [ "$(cat open/ro.wav)" = old ] || fail "a read-only file was replaced by an ordinary user"
  echo "ok: an ordinary user's read-only file is refused"
else
  echo "skipped: the ordinary user's read-only file needs root and setpriv"
fi
no_leftovers "modes"

# An encoder that exits 0 without writing anything.
mkdir bin
printf '#!/bin/sh\ncat > /dev/null\nexit 0\n' > bin/ffmpeg
chmod +x bin/ffmpeg
PATH="$scratch/bin:$PATH" "$capture" --data "$data" --to-ms 200 --quiet --video v.mp4 2> err.txt
failed_saying $? "a silent encoder" '^veskarra-capture: cannot create v.mp4: the encoder wrote nothing$'
[ ! -e v.mp4 ] || fail "a silent encoder left v.mp4"
no_leftovers "a silent encoder"
echo "ok: an encoder that wrote nothing"

# A full TMPDIR, where an output written in place is put together: the message names it.
mkdir small
if mount -t tmpfs -o size=64k tmpfs small 2> err.txt; then
  TMPDIR=$scratch/small "$capture" --data "$data" --to-ms 3000 --quiet --wav - > /dev/null 2> err.txt
  status=$?
  umount small
  failed_saying "$status" "a full TMPDIR" \
    "^veskarra-capture: cannot write -: in the temporary folder $scratch/small: No space left on device$"
  echo "ok: a full TMPDIR is named"
else
  echo "skipped: cannot mount a small tmpfs for TMPDIR ($(cat err.txt))"
fi

# A full disk under the outputs: one line naming the output asked for and the system's
# reason (not the private folder it was put together in, nor a library's own message), and
# nothing left on the disk.
mkdir disk
if mount -t tmpfs -o size=64k tmpfs disk 2> err.txt; then
  #   arguments                                          | message
  full_cases=(
    "--fps 10 --scale 1 --to-ms 5000 --frames disk/shots | cannot write disk/shots/frame_[0-9]*\.png: No space left on device"
    "--frame-at-ms 100 --scale 4 --png disk/frame.png    | cannot write disk/frame.png: No space left on device"
    "--contact-sheet disk/sheet.png                      | cannot write disk/sheet.png: No space left on device"
  )
  for row in "${full_cases[@]}"; do
    IFS='|' read -r args message <<< "$row"
    args=$(echo $args) message=$(echo $message)
    # shellcheck disable=SC2086
    "$capture" --data "$data" --quiet $args 2> err.txt
    status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l < err.txt)" -eq 1 ] &&
      grep -q "^veskarra-capture: $message\$" err.txt || fail "$args on a full disk: status $status: $(cat err.txt)"
    [ -z "$(ls -A disk)" ] || fail "$args on a full disk left $(ls -A disk)"
    echo "ok: $args on a full disk: $(cat err.txt)"
  done
  umount disk
else
  echo "skipped: cannot mount a small tmpfs for a full disk ($(cat err.txt))"
fi

# The outputs' folder renamed mid-run: the run fails and its private folders go with it,
# wherever the folder now is.
mkdir out
"$capture" --data "$data" --fps 10 --scale 1 --quiet --frames out/frames --wav out/a.wav 2> err.txt &
pid=$!
for _ in $(seq 300); do
  [ -n "$(find out -path '*/.veskarra-*/frame_000003.png' 2> /dev/null)" ] && break
  sleep 0.1
done
mv out moved
wait "$pid"
failed_saying $? "a renamed folder" 'the folder out was moved or removed during the run$'
found=$(find moved -name '.veskarra-*')
[ -z "$found" ] || fail "a renamed folder: left behind: $found"
[ -z "$(ls -A moved)" ] || fail "a renamed folder: published $(ls -A moved)"
echo "ok: a folder renamed mid-run: $(head -1 err.txt)"
echo "all output-name cases passed"
