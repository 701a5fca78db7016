#!/usr/bin/env bash
# The video's picture against the capture tool's own frames: the MP4 decoded once by ffmpeg
# (its default conversion to RGB, which reads the stream's range and matrix), and every
# frame whose number is a multiple of STEP, from STEP to LAST, compared over the whole
# frame with REFS/frame_NNNNNN.png (`veskarra-capture --hd --frames REFS --every STEP`).
# Prints one line a sample, "TIME_S PSNR_DB" at FPS frames a second, then
# "worst W dB at T s, median M dB over K samples". The same decode also writes each frame
# FRAME given after DECODED_DIR as DECODED_DIR/frame_NNNNNN.png.
# Usage: tests/release/video_samples.sh MP4 REFS STEP LAST FPS [DECODED_DIR FRAME...]
set -euo pipefail
mp4=$1 refs=$(realpath "$2") step=$3 last=$4 fps=$5
shift 5
decoded=${1:-}
[ $# -gt 0 ] && shift
keep=("$@")
refs_list=()
for ((n = step; n <= last; n += step)); do
  ref=$(printf '%s/frame_%06d.png' "$refs" "$n")
  [ -f "$ref" ] || { echo "video_samples: no $ref" >&2; exit 1; }
  refs_list+=("file '$ref'")
done
list=$(mktemp)
stats=$(mktemp)
trap 'rm -f "$list" "$stats"' EXIT
printf '%s\n' "${refs_list[@]}" > "$list"
# Both streams renumbered 0, 1, 2... so that the comparison pairs them in order; each
# frame to keep is one more branch of the decode.
graph="[0:v]split=$((1 + ${#keep[@]}))[s]"
outputs=()
for k in "${!keep[@]}"; do
  graph+="[k$k]"
  outputs+=(-map "[o$k]" -frames:v 1 -update 1 "$(printf '%s/frame_%06d.png' "$decoded" "${keep[$k]}")")
done
graph+=";[s]select='not(mod(n\\,$step))*between(n\\,$step\\,$last)',setpts=N/TB,format=rgb24[v]"
graph+=";[1:v]setpts=N/TB,format=rgb24[r];[v][r]psnr=stats_file=$stats[p]"
for k in "${!keep[@]}"; do
  graph+=";[k$k]select='eq(n\\,${keep[$k]})',format=rgb24[o$k]"
done
ffmpeg -hide_banner -nostdin -loglevel error -i "$mp4" -f concat -safe 0 -i "$list" \
  -filter_complex "$graph" -map '[p]' -f null - "${outputs[@]}" ||
  { echo "video_samples: ffmpeg could not compare" >&2; exit 1; }
[ "$(wc -l < "$stats")" -eq "${#refs_list[@]}" ] ||
  { echo "video_samples: $(wc -l < "$stats") frames compared, not ${#refs_list[@]}" >&2; exit 1; }
# psnr_avg is the PSNR over the three channels' mean squared error; "inf" for equal frames,
# counted as 1000 dB.
awk -v step="$step" -v fps="$fps" '
  { for (i = 1; i <= NF; ++i) if ($i ~ /^psnr_avg:/) p = substr($i, 10)
    printf "%g %s\n", NR * step / fps, (p == "inf" ? 1000 : p) }' "$stats" > "$list"
cat "$list"
sort -g -k2 "$list" | awk '
  { t[NR] = $1; v[NR] = $2 }
  END { median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "worst %.2f dB at %g s, median %.2f dB over %d samples\n", v[1], t[1], median, NR }'
