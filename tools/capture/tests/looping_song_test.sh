#!/usr/bin/env bash
# A song whose music position can no longer reach the range's end: the capture (and the
# contact sheet) stops with a message, status 1 and nothing published, instead of
# rendering for ever, as soon as play comes back to where it was; when the demo itself
# ends, so does the capture. The position moves only by the rows' stamps, so what counts is
# what is stamped: a jump on the last row of order 13 leaves that row unstamped (the jump
# runs on its first tick, before the stamp), and a break to row 99 stamps nothing. A range
# that ends by time, or by a position the song does reach, still renders.
# Arguments: CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh" "$@"

module=trevakul_4.mod
# A copy of data/ (or of the folder FROM) with the module's bytes at OFFSET replaced by
# BYTES (printf escapes).
variant() {   # variant NAME OFFSET BYTES [FROM]
  cp -r "${4:-$data}" "$1"
  printf "$3" | dd of="$1/$module" bs=1 seek="$2" conv=notrunc status=none
}
# The offset of the command and parameter of ORDER's pattern at ROW, channel 0 (the
# sample's low nibble goes too; the sound does not matter here).
command_at() {   # command_at ORDER ROW
  local pattern
  pattern=$(od -An -tu1 -j $((952 + $1)) -N1 "$data/$module" | tr -d ' ')
  echo $((1084 + pattern * 1024 + $2 * 16 + 2))
}
length=950 restart=951
variant length13 $length '\x0d'
variant length14 $length '\x0e'
variant jump_back "$(command_at 5 32)" '\x0b\x00'
variant b00_last "$(command_at 13 63)" '\x0b\x00'
variant b00_last_length14 "$(command_at 13 63)" '\x0b\x00' length14
variant b0d_last "$(command_at 13 63)" '\x0b\x0d'
variant d99_length14 "$(command_at 12 63)" '\x0d\x99' length14
variant b0e_early "$(command_at 2 10)" '\x0b\x0e'
variant length0 $length '\x00'
variant length0_restart13 $restart '\x0d' length0

#   data              | range                      | status | message
cases=(
  "length13           | (the whole demo)           | 1 | repeats from there: the music position stays at 1263 or below, so the range asked for never ends"
  "length13           | --to 1300                  | 1 | stays at 1263 or below"
  "length13           | --from 1300 --to-ms 200000 | 1 | stays at 1263 or below"
  "jump_back          | (the whole demo)           | 1 | came back to row 0 of order 0"
  "length13           | --to-ms 99000              | 0 | "
  "length13           | --to 1200                  | 0 | "
  "b00_last           | (the whole demo)           | 1 | came back to row 0 of order 0 and repeats from there: the music position stays at 1362 or below"
  "b00_last_length14  | (the whole demo)           | 1 | came back to row 0 of order 0 .* stays at 1362 or below"
  "b0d_last           | (the whole demo)           | 1 | came back to row 0 of order 13 .* stays at 1362 or below"
  "b0d_last           | --to 1361                  | 0 | "
  "d99_length14       | (the whole demo)           | 1 | came back to row 0 of order 0 .* stays at 1263 or below"
  "b0e_early          | (the whole demo)           | 0 | "
  "length0            | (the whole demo)           | 1 | came back to row 0 of order 0 .* stays at 63 or below"
  "length0_restart13  | (the whole demo)           | 0 | "
  "data               | (the whole demo)           | 0 | "
)
for row in "${cases[@]}"; do
  IFS='|' read -r dir range expected message <<< "$row"
  dir=$(echo $dir) range=$(echo $range) expected=$(echo $expected) message=$(echo $message)
  [[ "$range" == *whole* ]] && range=""
  [ "$dir" = data ] && dir=$data
  # A run that never ends is stopped by its time limit, and by the file size limit (64 MiB,
  # more than three times the whole demo's WAV) before it can fill the disk.
  # shellcheck disable=SC2086
  (ulimit -f 65536; exec timeout 120 "$capture" --data "$dir" --fps 2 --scale 1 --quiet \
    --wav w.wav $range) 2> err.txt
  status=$?
  [ "$status" -eq "$expected" ] || fail "$dir $range: status $status: $(cat err.txt)"
  [ -z "$message" ] || grep -q -- "$message" err.txt || fail "$dir $range: $(cat err.txt)"
  if [ "$expected" -eq 0 ]; then
    [ -s w.wav ] || fail "$dir $range: no WAV"
  else
    [ ! -e w.wav ] || fail "$dir $range: a WAV was published"
  fi
  rm -f w.wav
  no_temporaries "$dir $range"
  echo "ok: ${dir##*/} ${range:-(the whole demo)}: status $status"
done
# The contact sheet waits for positions too.
timeout 120 "$capture" --data length13 --quiet --contact-sheet sheet.png 2> err.txt
failed_saying $? "contact sheet" 'stays at 1263 or below, so position .* never comes'
[ ! -e sheet.png ] || fail "contact sheet: a sheet was published"
no_temporaries "contact sheet"
echo "ok: contact sheet: status 1, nothing published"
# A jump past the song's end on an early row (B7F with D99) ends the demo at once, as the
# position clock's rule has it: the sheet is written, with every tile whose span play
# jumped over left empty and marked as not reached.
variant b7f_d99 "$(command_at 0 2)" '\x0b\x7f'
printf '\x0d\x99' | dd of="b7f_d99/$module" bs=1 seek=$(($(command_at 0 2) + 4)) conv=notrunc status=none
timeout 120 "$capture" --data b7f_d99 --quiet --contact-sheet sheet.png 2> err.txt ||
  fail "contact sheet of a jump past the end: $(cat err.txt)"
grep -q '^veskarra-capture: 20 of the 20 tiles were not reached (the music position jumped past them)' err.txt ||
  fail "contact sheet of a jump past the end: $(cat err.txt)"
[ -s sheet.png ] || fail "contact sheet of a jump past the end: no sheet"
echo "ok: contact sheet of a jump past the end: unreached tiles marked"
echo "all looping-song cases passed"
