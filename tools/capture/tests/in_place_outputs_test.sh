#!/usr/bin/env bash
# Outputs that are not regular files: a FIFO, a character device node and "-" (standard
# output) receive exactly the bytes a regular file would, in place; they stay what they
# were, no temporary is left beside them, and a failed run leaves them where they are.
# The device node is made with mknod in the scratch folder (root only).
# Arguments: CAPTURE_BINARY SOURCE_DIR
source "$(dirname "$0")/test_common.sh" "$@"
mkdir tmp
export TMPDIR=$scratch/tmp   # where in-place outputs are put together; empty at the end
range=(--data "$data" --fps 10 --scale 1 --to 20 --quiet)

untouched() {   # untouched NAME device|fifo: still of that kind, nothing beside it
  local test=-p
  [ "$2" = device ] && test=-c
  [ "$test" "$1" ] || fail "$1 is now: $(stat -c %F "$1" 2>&1)"
  no_temporaries "$1"
}

"$capture" "${range[@]}" --wav reference.wav || fail "reference run"
[ "$(stat -c %s reference.wav)" -gt 100000 ] || fail "reference WAV of $(stat -c %s reference.wav) bytes"

# A FIFO: a reader gets the whole WAV.
mkfifo fifo
timeout 30 cat fifo > from_fifo.wav &
reader=$!
"$capture" "${range[@]}" --wav fifo 2> err.txt || fail "--wav fifo: $(cat err.txt)"
wait "$reader" || fail "the FIFO's reader got no end of file"
cmp -s reference.wav from_fifo.wav || fail "the FIFO carried other bytes than the file"
untouched fifo fifo
echo "ok: FIFO"

# Standard output, in render and module mode; module mode's length line moves to stderr.
"$capture" "${range[@]}" --wav - > from_stdout.wav 2> err.txt || fail "--wav -: $(cat err.txt)"
cmp -s reference.wav from_stdout.wav || fail "standard output carried other bytes than the file"
"$capture" --module "$data/trevakul_4.mod" --wav - --seconds 0.5 > module.wav 2> err.txt ||
  fail "--module --wav -: $(cat err.txt)"
[ "$(stat -c %s module.wav)" -eq $(( 44 + 22050 * 4 )) ] || fail "module WAV on standard output"
grep -q '^length 0.500 s' err.txt || fail "module length line: $(cat err.txt)"
if [ -n "$(command -v ffmpeg)" ]; then
  "$capture" --data "$data" --fps 10 --scale 1 --to-ms 300 --quiet --video - > video.mp4 2> err.txt ||
    fail "--video -: $(cat err.txt)"
  frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
           -of csv=p=0 video.mp4)
  [ "$frames" = 3 ] || fail "the MP4 on standard output has '$frames' frames, expected 3"
fi
[ ! -e ./- ] || fail "a file named - was written"
no_temporaries "standard output"
echo "ok: standard output"

# Module mode to the song's end streams into standard output and a FIFO: their bytes are
# the file's (the length comes from a first pass), and no temporary folder is needed.
"$capture" --module "$data/trevakul_4.mod" --wav whole.wav > /dev/null || fail "whole song to a file"
TMPDIR=$scratch/none "$capture" --module "$data/trevakul_4.mod" --wav - > streamed.wav 2> err.txt ||
  fail "whole song to standard output: $(cat err.txt)"
cmp -s whole.wav streamed.wav || fail "the whole song on standard output differs from the file"
timeout 30 cat fifo > streamed.wav &
reader=$!
TMPDIR=$scratch/none "$capture" --module "$data/trevakul_4.mod" --wav fifo > /dev/null 2> err.txt ||
  fail "whole song to a FIFO: $(cat err.txt)"
wait "$reader" || fail "the FIFO's reader got no end of file"
cmp -s whole.wav streamed.wav || fail "the whole song through a FIFO differs from the file"
rm -f whole.wav streamed.wav
echo "ok: a whole song streamed"

# A device node: a null device made here. Every kind of output, and failed runs.
if mknod null c 1 3 2> err.txt; then
  "$capture" "${range[@]}" --wav null 2> err.txt || fail "--wav null: $(cat err.txt)"
  untouched null device
  "$capture" --data "$data" --frame-at-ms 100 --png null --quiet 2> err.txt ||
    fail "--png null: $(cat err.txt)"
  untouched null device
  if [ -n "$(command -v ffmpeg)" ]; then
    "$capture" --data "$data" --fps 10 --scale 1 --to-ms 300 --quiet --video null 2> err.txt ||
      fail "--video null: $(cat err.txt)"
    untouched null device
    ! compgen -G 'null?*' > found.txt || fail "files beside the device: $(cat found.txt)"
  fi
  mkdir empty
  "$capture" --data "$scratch/empty" --wav null --quiet > out.txt 2> err.txt && fail "run without data succeeded"
  untouched null device
  "$capture" --data "$scratch/empty" --wav fifo --quiet > out.txt 2> err.txt && fail "run without data succeeded"
  untouched fifo fifo
  # A video whose encoder fails after the WAV went into the device: the WAV asked for is
  # removed only when it is a file of ours.
  mkdir bin
  printf '#!/bin/sh\ncase "$*" in *pipe:0*) exec cat > "%s/video.raw";; esac\nexit 1\n' \
    "$scratch" > bin/ffmpeg
  chmod +x bin/ffmpeg
  PATH="$scratch/bin:$PATH" "$capture" --data "$data" --fps 10 --scale 1 --to-ms 200 --quiet \
    --video v.mp4 --wav null 2> err.txt && fail "a failing encoder gave success"
  grep -q 'could not add the sound' err.txt || fail "encoder failure: $(cat err.txt)"
  untouched null device
  [ ! -e v.mp4 ] || fail "a failed video left v.mp4"
  echo "ok: device node"
else
  echo "skipped: device node (mknod: $(cat err.txt))"
fi
[ -z "$(ls -A tmp)" ] || fail "temporary files left: $(ls -A tmp)"
echo "all in-place output cases passed"
