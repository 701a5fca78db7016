#!/usr/bin/env bash
# The module benchmark: replayer and mixer on the hand-made 4- and 8-channel modules (CPU
# time, best of 5), the mixer's instructions per output frame under callgrind, and the
# instructions per frame of writing a WAV in the capture tool's module mode; then the capture
# tool's module mode on a long song (the 4-channel module over 128 order entries, 16 min 23 s)
# into a file, /dev/null and a pipe: write calls (strace) and CPU time, best of 5. Given a
# second veskarra-capture (another build's), it is measured beside this build's, run for run.
# Usage: bench/module_bench.sh [BUILD_DIR [OTHER_CAPTURE]]   (default build/; needs
# veskarra-bench-module, veskarra-capture and data/ from a build, valgrind and strace)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/bench/veskarra-bench-module
capture=$build/tools/capture/veskarra-capture
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$bench" time 120 5

# 20 s in 4096-frame buffers: 215 buffers, 880640 frames.
echo "instructions per output frame (callgrind, mixer_render inclusive, 20 s)"
for channels in 4 8; do
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='mixer_render*' \
    --callgrind-out-file="$scratch/mix.out" "$bench" play "$channels" 20 > "$scratch/play" 2> /dev/null
  awk -v c="$channels" -v digest="$(sed -n 's/^digest //p' "$scratch/play")" \
    '/^totals:/ { printf "  %d channels %8.1f   (sound %s)\n", c, $2 / 880640, digest }' "$scratch/mix.out"
done

echo "instructions per frame of writing the WAV (callgrind, wav_write inclusive, 20 s)"
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='wav_write*' \
  --callgrind-out-file="$scratch/wav.out" "$capture" --module "$root/data/trevakul_4.mod" \
  --wav "$scratch/song.wav" --seconds 20 > /dev/null 2>&1
awk '/^totals:/ { printf "  %8.2f\n", $2 / 882000 }' "$scratch/wav.out"

# write_cost CAPTURE OUTPUT: "calls user_s system_s" for one long song written to OUTPUT
# ("pipe" is standard output into cat). Write calls of the tool alone; CPU best of 5 runs
# (by user plus system time).
write_cost() {
  local capture=$1 output=$2 calls best run
  local args=(--module "$scratch/long.mod" --wav)
  if [ "$output" = pipe ]; then
    strace -c -e trace=write -o "$scratch/strace" "$capture" "${args[@]}" - 2> /dev/null | cat > /dev/null
  else
    strace -c -e trace=write -o "$scratch/strace" "$capture" "${args[@]}" "$output" > /dev/null
  fi
  calls=$(awk '$NF == "write" { print $4 }' "$scratch/strace")
  : > "$scratch/times"
  for run in 1 2 3 4 5; do
    if [ "$output" = pipe ]; then
      /usr/bin/time -f "%U %S" -o "$scratch/time" "$capture" "${args[@]}" - 2> /dev/null | cat > /dev/null
    else
      /usr/bin/time -f "%U %S" -o "$scratch/time" "$capture" "${args[@]}" "$output" > /dev/null
    fi
    awk '{ print $1 + $2, $1, $2 }' "$scratch/time" >> "$scratch/times"
  done
  best=$(sort -n "$scratch/times" | head -1 | cut -d' ' -f2-)
  echo "${calls:-0} $best"
}
"$bench" song "$scratch/long.mod" 128
echo "the module tool on a 983 s song: write calls, user and system CPU s (best of 5)"
printf "  %-10s %-8s %12s %8s %8s %8s\n" output build "write calls" user system total
for output in "$scratch/song.wav" /dev/null pipe; do
  for which in this ${2:+other}; do
    tool=$capture
    [ "$which" = other ] && tool=$2
    read -r calls user system <<< "$(write_cost "$tool" "$output")"
    printf "  %-10s %-8s %12s %8s %8s %8.2f\n" "$(basename "$output")" "$which" "$calls" "$user" \
      "$system" "$(echo "$user + $system" | bc)"
  done
done
