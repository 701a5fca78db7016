#!/usr/bin/env bash
# The 1080p capture: `veskarra-capture --hd --video` over the whole demo, timed (wall clock,
# and CPU of the tool and ffmpeg together), as a multiple of real time, with the MP4's size
# and its picture every 2.5 s (2.5 s to 105 s) against the same tool's --hd frames, as the
# release test measures it (tests/release/video_samples.sh): the worst sample and the
# median, PSNR over the whole 1920x1080 frame.
# Given a second veskarra-capture (another build's), it is measured beside this build's; a
# tool without --every gets its reference frames one --frame-at-ms run at a time.
# Usage: bench/capture_bench.sh [BUILD_DIR [OTHER_CAPTURE]]   (default build/; needs
# veskarra-capture and data/ from a build, and ffmpeg)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
captures=("$build/tools/capture/veskarra-capture")
[ $# -ge 2 ] && captures+=("$(realpath "$2")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
step=150 last=6300   # every 2.5 s at 60 frames a second, up to 105 s

echo "machine: $(nproc) cores, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"${captures[0]}" --data "$root/data" --wav "$scratch/demo.wav" --quiet
demo_seconds=$(awk -v b="$(stat -c %s "$scratch/demo.wav")" 'BEGIN { printf "%.2f", (b - 44) / 4 / 44100 }')

# references CAPTURE DIR: the tool's --hd frames at the sampled times in DIR.
references() {
  "$1" --data "$root/data" --hd --frames "$2" --every "$step" --quiet 2> /dev/null && return
  mkdir -p "$2"
  for ((n = step; n <= last; n += step)); do
    "$1" --data "$root/data" --hd --frame-at-ms $((n * 1000 / 60)) \
      --png "$(printf '%s/frame_%06d.png' "$2" "$n")" --quiet
  done
}

printf "%-6s %8s %8s %10s %9s %26s %10s\n" build wall CPU "real time" size "worst" median
for capture in "${captures[@]}"; do
  label=this; [ "$capture" != "${captures[0]}" ] && label=other
  /usr/bin/time -f "%e %U %S" -o "$scratch/time" \
    "$capture" --data "$root/data" --hd --video "$scratch/$label.mp4" --quiet
  read -r wall user system < "$scratch/time"
  references "$capture" "$scratch/refs_$label"
  summary=$(bash "$root/tests/release/video_samples.sh" "$scratch/$label.mp4" "$scratch/refs_$label" \
              "$step" "$last" 60 | tail -n 1)
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$system" -v d="$demo_seconds" \
    -v b="$(stat -c %s "$scratch/$label.mp4")" -v summary="$summary" \
    'BEGIN { split(summary, f, " ")
             printf "%-6s %7.1fs %7.1fs %9.2fx %8.1fM %9s dB at %5s s %7s dB\n", l, w, u + s, d / w,
                    b / 1e6, f[2], f[5], f[8] }'
done
echo "the demo: $demo_seconds s"
