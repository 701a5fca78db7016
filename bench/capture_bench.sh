#!/usr/bin/env bash
# The 1080p capture: `veskarra-capture --hd --video` over the whole demo, timed (wall clock,
# and CPU of the tool and ffmpeg together), as a multiple of real time, with the MP4's size
# and its picture at 61 s against the tool's own frame, measured as the release test does
# (ffmpeg's default conversion back to RGB) and with an exact conversion.
# Given a second veskarra-capture (another build's), it is measured beside this build's.
# Usage: bench/capture_bench.sh [BUILD_DIR [OTHER_CAPTURE]]   (default build/; needs
# veskarra-capture and data/ from a build, and ffmpeg)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
captures=("$build/tools/capture/veskarra-capture")
[ $# -ge 2 ] && captures+=("$(realpath "$2")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "machine: $(nproc) cores, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"${captures[0]}" --data "$root/data" --wav "$scratch/demo.wav" --quiet
demo_seconds=$(awk -v b="$(stat -c %s "$scratch/demo.wav")" 'BEGIN { printf "%.2f", (b - 44) / 4 / 44100 }')
"${captures[0]}" --data "$root/data" --frame-at-ms 61000 --png "$scratch/at61.png" --quiet

# psnr MP4 FLAGS: the PSNR of the MP4's frame at 61 s (number 3660 at 60 a second) against
# the tool's, both brought to 640x480 with the scaler flags FLAGS.
psnr() {
  ffmpeg -hide_banner -nostdin -i "$1" -i "$scratch/at61.png" -filter_complex \
    "[0:v]select=eq(n\,3660),crop=1440:1080:240:0,scale=640:480:flags=$2,format=rgb24[v];[1:v]format=rgb24[c];[v][c]psnr" \
    -frames:v 1 -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | tail -n 1 | cut -d: -f2
}

printf "%-10s %9s %9s %12s %9s %16s %16s\n" build wall CPU "real time" size "PSNR release" "PSNR exact"
for capture in "${captures[@]}"; do
  label=this; [ "$capture" != "${captures[0]}" ] && label=other
  /usr/bin/time -f "%e %U %S" -o "$scratch/time" \
    "$capture" --data "$root/data" --hd --video "$scratch/$label.mp4" --quiet
  read -r wall user system < "$scratch/time"
  awk -v l="$label" -v w="$wall" -v c="$user + $system" -v u="$user" -v s="$system" \
    -v d="$demo_seconds" -v b="$(stat -c %s "$scratch/$label.mp4")" \
    'BEGIN { printf "%-10s %8.1fs %8.1fs %11.2fx %8.1fM", l, w, u + s, d / w, b / 1e6 }'
  printf " %13s dB %13s dB\n" "$(psnr "$scratch/$label.mp4" neighbor)" \
    "$(psnr "$scratch/$label.mp4" neighbor+accurate_rnd+full_chroma_int)"
done
echo "the demo: $demo_seconds s"
