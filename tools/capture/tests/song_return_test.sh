#!/usr/bin/env bash
# The three ways the tool judges where a song comes back agree, on modules made here: --info
# names the row where play comes back to a sequencing state it was in (or the row F00
# froze), a module render ends there with the same length, and a demo-mode capture of the
# same module as the demo's music names the same row when it stops waiting for the end. A
# song whose nested pattern loops do not come back within an hour ends at the hour in both
# modes (the contact sheet's too), with a line that says so and status 1 for the demo.
# Arguments: CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh" "$@"

# Writes the bytes (decimal values) into FILE at OFFSET.
put_bytes() {   # put_bytes FILE OFFSET BYTE...
  local file=$1 offset=$2 escaped="" hex b
  shift 2
  for b in "$@"; do
    printf -v hex '\\x%02x' "$b"
    escaped+=$hex
  done
  printf "$escaped" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
# A module of empty patterns with one looped 64-byte square wave, played at C-3 on channel 0
# of pattern 0's first row. CHANNELS also goes to new_command.
new_module() {   # new_module FILE CHANNELS SONG_LENGTH RESTART ORDER...
  local file=$1 length=$3 restart=$4 highest=0 p i tag
  channels=$2
  shift 4
  for p in "$@"; do [ "$p" -gt "$highest" ] && highest=$p; done
  case $channels in
    4) tag='M.K.' ;;
    ?) tag="${channels}CHN" ;;
    *) tag="${channels}CH" ;;
  esac
  local samples=$((1084 + (highest + 1) * 256 * channels))
  head -c $((samples + 64)) /dev/zero > "$file"
  printf 'crafted' | dd of="$file" bs=1 conv=notrunc status=none
  put_bytes "$file" 42 0 32 0 64 0 0 0 32   # sample 1: 32 words, volume 64, looped whole
  put_bytes "$file" 950 "$length" "$restart" "$@"   # and the order list
  printf '%s' "$tag" | dd of="$file" bs=1 seek=1080 conv=notrunc status=none
  put_bytes "$file" 1084 16 172 16 0   # sample 1, period 428
  local wave=()
  for i in $(seq 0 63); do wave+=($((i % 16 < 8 ? 90 : 166))); done
  put_bytes "$file" "$samples" "${wave[@]}"
}
# The command and parameter of a cell (hexadecimal, as a tracker shows them: E6 2).
new_command() {   # new_command FILE PATTERN ROW CHANNEL COMMAND PARAMETER
  put_bytes "$1" $((1084 + ($2 * 64 + $3) * channels * 4 + $4 * 4 + 2)) $((16#$5)) $((16#$6))
}

new_module jump_back.mod 4 3 0 0 1 2
new_command jump_back.mod 1 10 1 B 00
new_module break_forward.mod 4 2 0 0 1
new_command break_forward.mod 0 5 1 D 60
new_module jump_into_played.mod 4 2 0 0 1
new_command jump_into_played.mod 1 5 1 B 00
new_command jump_into_played.mod 1 5 2 D 32
new_module loop.mod 4 1 0 0
new_command loop.mod 0 3 1 E 60
new_command loop.mod 0 5 1 E 62
# The restart keeps the loop row E60 set on entry 1: the second pass loops from row 20 of
# entry 0, and is in the first pass's state only after entry 1's E60 has run again.
new_module stale_loop_row.mod 4 2 0 0 1
new_command stale_loop_row.mod 0 40 1 E 62
new_command stale_loop_row.mod 1 20 1 E 60
new_module length0.mod 4 0 1 0 1
new_module frozen.mod 4 2 0 0 1
new_command frozen.mod 1 49 3 F 00
# 32 channels, each with E6F on its own row of rows 0 to 31: loops nested 32 deep, each
# round of the inner ones a new state, at one row a tick and the fastest tempo.
new_module nested.mod 32 1 0 0
for c in $(seq 0 31); do new_command nested.mod 0 "$c" "$c" E 6F; done
new_command nested.mod 0 0 1 F 01
new_command nested.mod 0 0 2 F FF

hour="no row came back within the hour the render is limited to"
#   module            | --info and the module render             | the demo-mode capture
cases=(
  "jump_back          | row 0 of order 0 again                   | came back to row 0 of order 0 "
  "break_forward      | row 0 of order 0 again                   | came back to row 0 of order 0 "
  "jump_into_played   | row 32 of order 0 again                  | came back to row 32 of order 0 "
  "loop               | row 4 of order 0 again                   | came back to row 4 of order 0 "
  "stale_loop_row     | row 21 of order 1 again                  | came back to row 21 of order 1 "
  "length0            | row 0 of order 1 again                   | came back to row 0 of order 1 "
  "frozen             | frozen by F00 at order 1 row 49          | F00 froze the song at row 49 of order 1:"
  "nested             | $hour                                    | still at [0-9]* after an hour of the demo, the longest a capture waits for it to come to 1363"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name module_end demo_end <<< "$row"
  name=$(echo $name) module_end=$(echo $module_end) demo_end=$(echo $demo_end)
  timeout 300 "$capture" --module "$name.mod" --info > info.txt 2> err.txt ||
    fail "$name --info: $(cat err.txt)"
  grep -q "^length [0-9.]* s ([0-9]* frames at 44100 Hz): $module_end$" info.txt ||
    fail "$name --info: $(tail -1 info.txt)"
  if [ "$name" != nested ]; then   # the render of an hour is the same render, with sound
    timeout 300 "$capture" --module "$name.mod" --wav song.wav > length.txt 2> err.txt ||
      fail "$name --wav: $(cat err.txt)"
    [ "$(cat length.txt)" = "$(tail -1 info.txt)" ] ||
      fail "$name: the render says $(cat length.txt), --info $(tail -1 info.txt)"
    frames=$(sed 's/.*(\([0-9]*\) frames.*/\1/' length.txt)
    [ "$(stat -c %s song.wav)" -eq $((44 + frames * 4)) ] || fail "$name: WAV size"
  fi
  mkdir "data_$name" && cp "$data"/* "data_$name/" && cp "$name.mod" "data_$name/trevakul_4.mod"
  timeout 300 "$capture" --data "data_$name" --fps 1 --scale 1 --quiet --wav demo.wav 2> err.txt
  failed_saying $? "$name in the demo" "$demo_end"
  [ ! -e demo.wav ] || fail "$name in the demo: a WAV was published"
  echo "ok: $name: $module_end"
done
# The contact sheet waits as long for its tiles' positions, and no longer.
timeout 300 "$capture" --data data_nested --fps 1 --quiet --contact-sheet sheet.png 2> err.txt
failed_saying $? "the contact sheet of the nested loops" \
  'after an hour of the demo, the longest a capture waits for it to come to 50$'
[ ! -e sheet.png ] || fail "the contact sheet of the nested loops: a sheet was published"
echo "ok: the contact sheet of the nested loops stops at the hour"
echo "all song-return cases passed"
