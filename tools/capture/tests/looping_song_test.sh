#!/usr/bin/env bash
# A song that comes back before the range's end: the demo's module cut to a song length of
# 13, or sent back to order 0 by B00 in order 5, never lets the music position reach the
# demo's end. The capture (and the contact sheet) stops with a message, status 1 and nothing published, instead of
# rendering for ever; a range that ends by time, or by a position the song does reach,
# still renders.
# Arguments: CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh" "$@"

# A copy of the data with the module's bytes at OFFSET replaced by BYTES (printf escapes).
variant() {   # variant NAME OFFSET BYTES
  cp -r "$data" "$1"
  printf "$3" | dd of="$1/trevakul_4.mod" bs=1 seek="$2" conv=notrunc status=none
}
variant length13 950 '\x0d'
pattern=$(od -An -tu1 -j $((952 + 5)) -N1 "$data/trevakul_4.mod" | tr -d ' ')
# Row 32, channel 0 of order 5's pattern: effect B, parameter 0 (the sample's low nibble
# goes too; the sound does not matter here).
variant jump_back $((1084 + pattern * 1024 + 32 * 16 + 2)) '\x0b\x00'

#   data       | range                  | status | message
cases=(
  "length13  | (the whole demo)       | 1 | repeats from there: the music position stays at 1263 or below, so the range asked for never ends"
  "length13  | --to 1300              | 1 | stays at 1263 or below"
  "length13  | --from 1300 --to-ms 200000 | 1 | stays at 1263 or below"
  "jump_back | (the whole demo)       | 1 | came back to row 0 of order 0"
  "length13  | --to-ms 99000          | 0 | "
  "length13  | --to 1200              | 0 | "
)
for row in "${cases[@]}"; do
  IFS='|' read -r dir range expected message <<< "$row"
  dir=$(echo $dir) range=$(echo $range) expected=$(echo $expected) message=$(echo $message)
  [[ "$range" == *whole* ]] && range=""
  # shellcheck disable=SC2086
  timeout 120 "$capture" --data "$dir" --fps 2 --scale 1 --quiet --wav w.wav $range 2> err.txt
  status=$?
  [ "$status" -eq "$expected" ] || fail "$dir $range: status $status: $(cat err.txt)"
  [ -z "$message" ] || grep -q "$message" err.txt || fail "$dir $range: $(cat err.txt)"
  if [ "$expected" -eq 0 ]; then
    [ -s w.wav ] || fail "$dir $range: no WAV"
  else
    [ ! -e w.wav ] || fail "$dir $range: a WAV was published"
  fi
  rm -f w.wav
  no_temporaries "$dir $range"
  echo "ok: $dir ${range:-(the whole demo)}: status $status"
done
# The contact sheet waits for positions too.
timeout 120 "$capture" --data length13 --quiet --contact-sheet sheet.png 2> err.txt
failed_saying $? "contact sheet" 'stays at 1263 or below, so position .* never comes'
[ ! -e sheet.png ] || fail "contact sheet: a sheet was published"
no_temporaries "contact sheet"
echo "ok: contact sheet: status 1, nothing published"
echo "all looping-song cases passed"
