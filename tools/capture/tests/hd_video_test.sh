#!/usr/bin/env bash
# The 1920x1080 video: the tool pipes its own full-range 4:2:0 frames, bars included, so a
# frame of the MP4 must be the tool's 1920x1080 picture, and the stream must say full range
# (a player that took it for studio range would show every grey darker or lighter).
#   hd_video_test.sh CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh"
command -v ffmpeg > /dev/null || { echo "skipped: no ffmpeg"; exit 0; }

"$capture" --data "$data" --hd --fps 10 --to-ms 500 --video v.mp4 --quiet || fail "--hd --video"
"$capture" --data "$data" --hd --frame-at-ms 300 --png f.png --quiet || fail "--hd --png"
colour=$(ffprobe -v error -select_streams v -show_entries stream=color_range,color_space \
           -of csv=p=0 v.mp4)
[ "$colour" = pc,smpte170m ] || fail "the video's range and matrix: $colour, not pc,smpte170m"
# The fourth frame at 10 a second is the one at 300 ms.
ffmpeg -hide_banner -nostdin -loglevel error -y -i v.mp4 -vf 'select=eq(n\,3)' -frames:v 1 \
  -pix_fmt rgb24 shown.png || fail "decoding v.mp4"
[ "$(identify -format '%wx%h' shown.png)" = 1920x1080 ] || fail "frame $(identify shown.png)"
psnr=$(ffmpeg -hide_banner -nostdin -i shown.png -i f.png -filter_complex \
  '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
  grep -o 'average:[0-9.inf]*' | tail -n 1 | cut -d: -f2)
awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 35) }' ||
  fail "the video's frame at 300 ms against the tool's: PSNR $psnr dB"
for bar in 240x1080+0+0 240x1080+1680+0; do
  brightest=$(convert shown.png -crop "$bar" -format '%[fx:round(255*maxima)]' info:)
  [ "$brightest" -le 4 ] || fail "the bar $bar is not black: brightest $brightest"
done
echo "ok: the video's frame at 300 ms has a PSNR of $psnr dB against the tool's, bars black"
