#!/usr/bin/env bash
# The module benchmark: replayer and mixer on the hand-made 4- and 8-channel modules (CPU
# time, best of 5), the mixer's instructions per output frame under callgrind, and the
# instructions per frame of writing a WAV in the capture tool's module mode.
# Usage: bench/module_bench.sh [BUILD_DIR]   (default build/; needs veskarra-bench-module,
# veskarra-capture and data/ from a build, and valgrind)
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
