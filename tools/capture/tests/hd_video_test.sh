#!/usr/bin/env bash
# The 1920x1080 video: the tool pipes its own limited-range BT.709 4:2:0 frames, bars
# included, so a frame of the MP4 decoded by its tags must be the tool's --hd picture, and
# the stream must carry all four colour tags (a player left to guess may take full range,
# or the SD matrix, and show every level wrong). --every picks the frames --frame-at-ms
# makes.
#   hd_video_test.sh CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh"
command -v ffmpeg > /dev/null || { echo "skipped: no ffmpeg"; exit 0; }

"$capture" --data "$data" --hd --fps 10 --to-ms 500 --video v.mp4 --quiet || fail "--hd --video"
"$capture" --data "$data" --hd --fps 10 --to-ms 500 --frames f --every 3 --quiet ||
  fail "--hd --frames --every"
[ "$(ls f | tr '\n' ' ')" = "frame_000000.png frame_000003.png " ] ||
  fail "--every 3 over frames 0 to 4 wrote $(ls f | tr '\n' ' ')"
"$capture" --data "$data" --fps 10 --from-ms 100 --to-ms 300 --frames none --every 3 2> err.txt
failed_saying $? "--every with no multiple in range" "no frame whose number is a multiple of 3 lies"
[ ! -e none ] || fail "--every with no multiple in range made the folder"
"$capture" --data "$data" --hd --fps 10 --frame-at-ms 300 --png at300.png --quiet || fail "--hd --png"
cmp -s at300.png f/frame_000003.png || fail "--frames' frame 3 is not --frame-at-ms 300 at 10 a second"
colour=$(ffprobe -v error -select_streams v -show_entries \
           stream=pix_fmt,color_range,color_space,color_primaries,color_transfer -of csv=p=0 v.mp4)
[ "$colour" = yuv420p,tv,bt709,bt709,bt709 ] ||
  fail "the video's format, range, matrix, transfer and primaries: $colour"
# The fourth frame at 10 a second is the one at 300 ms.
ffmpeg -hide_banner -nostdin -loglevel error -y -i v.mp4 -vf 'select=eq(n\,3)' -frames:v 1 \
  -pix_fmt rgb24 shown.png || fail "decoding v.mp4"
[ "$(identify -format '%wx%h' shown.png)" = 1920x1080 ] || fail "frame $(identify shown.png)"
psnr=$(ffmpeg -hide_banner -nostdin -i shown.png -i at300.png -filter_complex \
  '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
  grep -o 'average:[0-9.inf]*' | tail -n 1 | cut -d: -f2)
awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 40) }' ||
  fail "the video's frame at 300 ms against the tool's: PSNR $psnr dB"
for bar in 320x1080+0+0 320x1080+1600+0 1920x60+0+0 1920x60+0+1020; do
  brightest=$(convert shown.png -crop "$bar" -format '%[fx:round(255*maxima)]' info:)
  [ "$brightest" -le 4 ] || fail "the bar $bar is not black: brightest $brightest"
done
echo "ok: the video ($colour) has a PSNR of $psnr dB at 300 ms against the tool's frame, bars black"
