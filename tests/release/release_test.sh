#!/usr/bin/env bash
# The release in dist/ as a stranger meets it: the checksums hold; the Linux archive,
# unpacked into an empty folder that is then made read-only, starts directly as an
# unprivileged user under Xvfb and a window manager, full screen, loads every library
# beyond the system's C library and its X, audio and GL stack from the package, reaches
# its end with Space held, ends with status 0 and writes nothing anywhere; started again
# on a bare display without a window manager it fills it as full_screen_run demands (the
# end-to-end helper) and Escape ends it; the MP4 holds one 1920x1080 H.264 stream tagged
# limited-range BT.709 and one AAC stream, lasts as long as the demo, its frames every
# 2.5 s are close to the capture tool's --hd frames, and headless Chromium shows its frames
# at 30, 61 and 105 s with the levels ffmpeg decodes; the web zip's one page opens from disk.
# Usage: tests/release/release_test.sh SOURCE_DIR CAPTURE_BINARY   (as root, after
# scripts/release.sh; root only to start the demo as a throwaway user)
set -u
source_dir=$(cd "$1" && pwd)
capture=$(realpath "$2")
dist=$source_dir/dist
version=$(cat "$source_dir/VERSION")
name=veskarra-$version
throwaway_uid=61999   # no account: owns nothing, belongs to no group

# The end-to-end helpers: scratch folder, Xvfb, window manager, waits (the capture tool
# stands in for the binary argument, which nothing here reads).
source "$source_dir/tests/e2e/common.sh" "$capture" "$source_dir"
[ "$(id -u)" -eq 0 ] || fail "run as root: the demo is started as a throwaway user"

# The C library and the machine's X, Wayland, audio and GL stack; every other library
# must come from the package's lib/.
system_library() {
  case $1 in
    linux-vdso.so.* | ld-linux-x86-64.so.* | libc.so.* | libm.so.* | libmvec.so.* | \
    libpthread.so.* | libdl.so.* | librt.so.* | libresolv.so.* | libgcc_s.so.* | libstdc++.so.* | \
    libX*.so.* | libxcb*.so.* | libxkbcommon*.so.* | libxshmfence.so.* | libbsd.so.* | libmd.so.* | \
    libwayland-*.so.* | libffi.so.* | libexpat.so.* | \
    libasound.so.* | libpulse*.so* | libsndfile.so.* | libFLAC.so.* | libogg.so.* | libvorbis*.so.* | \
    libopus.so.* | libmp3lame.so.* | libmpg123.so.* | libasyncns.so.* | libdbus-1.so.* | \
    libsystemd.so.* | libudev.so.* | libcap.so.* | libgcrypt.so.* | libgpg-error.so.* | liblz4.so.* | \
    liblzma.so.* | libzstd.so.* | libapparmor.so.* | libpipewire-*.so.* | libjack.so.* | libsndio.so.* | \
    libGL*.so.* | libEGL*.so.* | libOpenGL.so.* | libgbm.so.* | libdrm*.so.* | libglapi.so.* | \
    libvulkan.so.* | *_dri.so) return 0 ;;
  esac
  return 1
}
# check_library PATH WHAT: fails unless PATH is in the package or a system library.
check_library() {
  case $(realpath -s -m "$1") in
    "$package"/lib/*) return 0 ;;
  esac
  system_library "$(basename "$1")" || fail "$2 loads $1 from outside the package"
}

# Checksums, over every file of the release.
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
for f in "$name-linux-x86_64.tar.gz" "$name-linux-powerpc.tar.gz" "$name.mp4" "$name-src.tar.gz"; do
  grep -q "  $f\$" "$dist/SHA256SUMS" || fail "SHA256SUMS does not list $f"
done
echo "ok: SHA256SUMS holds for $(wc -l < "$dist/SHA256SUMS") files"
[ "$(tar -xzOf "$dist/$name-src.tar.gz" "$name-src/VERSION" 2>/dev/null)" = "$version" ] ||
  fail "the source archive has no $name-src/VERSION saying $version"
if grep -q "  $name-web.zip\$" "$dist/SHA256SUMS"; then
  # One self-contained page, opened from the unpacked zip by a browser with no server:
  # it loads to its Start button.
  listed=$(unzip -Z1 "$dist/$name-web.zip" | tr '\n' ' ')
  [ "$listed" = "$name-web/ $name-web/index.html " ] ||
    fail "the web zip holds $listed, not one $name-web/index.html"
  unzip -q "$dist/$name-web.zip" -d "$scratch/web"
  chromium --headless --no-sandbox --disable-gpu --user-data-dir="$scratch/web/profile" \
           --virtual-time-budget=10000 --dump-dom "file://$scratch/web/$name-web/index.html" \
           2> /dev/null > "$scratch/web/dom.html"
  grep -q '<button id="start" type="button">Start</button>' "$scratch/web/dom.html" ||
    fail "the web zip's page, opened from disk, does not load: $(grep -o '<p id="failure"[^<]*' "$scratch/web/dom.html")"
  echo "ok: the web zip's one page opens from disk"
fi

# A fresh unpack into an empty folder, then read-only for everyone.
unpack=$scratch/unpack
mkdir "$unpack"
chmod 755 "$scratch"
tar -C "$unpack" -xzf "$dist/$name-linux-x86_64.tar.gz" || fail "the archive does not unpack"
[ "$(ls -A "$unpack")" = "$name" ] || fail "the archive holds $(ls -A "$unpack"), not one folder $name"
package=$unpack/$name
for f in veskarra veskarra.txt data/trevakul_4.mod data/gun.bare data/whitenoise.png; do
  [ -e "$package/$f" ] || fail "the package has no $f"
done
chmod -R a-w "$unpack"

# ldd: everything resolved, and from the package unless it belongs to the system.
ldd_out=$(env -i PATH=/usr/bin:/bin ldd "$package/veskarra") || fail "ldd failed"
if grep -q 'not found' <<< "$ldd_out"; then fail "ldd: $(grep 'not found' <<< "$ldd_out")"; fi
while read -r path; do check_library "$path" ldd; done < <(awk '$2 == "=>" { print $3 }' <<< "$ldd_out")
grep -q "$package/lib/libSDL-1.2.so.0" <<< "$ldd_out" || fail "ldd: SDL 1.2 not from the package"
echo "ok: ldd resolves $(grep -c '=>' <<< "$ldd_out") libraries, the non-system ones from lib/"

# A display with a window manager.
start_xvfb 1024x768x24
start_wm

# The start: from the read-only folder, as a user with no account whose home and runtime
# folder it cannot write, with nothing in the environment but those, the display and a
# path; no library path. strace records every file the process tree opens or changes.
home=$scratch/home
runtime=$scratch/runtime
mkdir -m 555 "$home" "$runtime"
# Where the machine allows a private mount namespace, the run also sees a system library
# folder that holds nothing but the C library and the X, audio and GL stack: a folder of
# links to those files alone is mounted over it, so SDL, libpng and zlib exist only in
# the package.
libdir=/usr/lib/x86_64-linux-gnu
mkdir "$scratch/system" "$scratch/bare"
for f in "$libdir"/*; do
  b=${f##*/}
  case $b in
    lib*.so | lib*.so.*) [ -d "$f" ] || system_library "$b" || continue ;;
  esac
  ln -s "$scratch/system/$b" "$scratch/bare/$b"
done
# strace and setpriv are the test's tools, not the demo's: in the namespace they run
# through the loader with the whole library folder, which their children do not inherit.
start_demo='exec ${2:+"$2"} ${2:+--library-path "$0/system"} /usr/bin/strace -f -qq -o "$0/trace" -e trace=%file \
  ${2:+"$2"} ${2:+--library-path "$0/system"} /usr/bin/setpriv --reuid="$1" --regid="$1" --clear-groups --inh-caps=-all -- \
  env -i DISPLAY="$DISPLAY" HOME="$0/home" XDG_RUNTIME_DIR="$0/runtime" PATH=/usr/bin:/bin ./veskarra'
cd "$package" || fail "cannot enter the package"
if unshare -m --propagation private true 2>/dev/null; then
  bare_run="a system library folder holding only the system's stack"
  unshare -m --propagation private bash -c \
    "mount --bind $libdir \"\$0/system\" && mount --bind \"\$0/bare\" $libdir && $start_demo" \
    "$scratch" "$throwaway_uid" "$scratch/system/ld-linux-x86-64.so.2" > "$scratch/out" 2> "$scratch/err" &
else
  bare_run="the machine's library folders (no mount namespace here)"
  bash -c "$start_demo" "$scratch" "$throwaway_uid" > "$scratch/out" 2> "$scratch/err" &
fi
pid=$!
id=$(wait_window Veskarra 30)
[ -n "$id" ] || fail "no window named Veskarra; stderr: $(cat "$scratch/err")"
demo_pid=$(pgrep -P "$pid" | head -n 1)
sleep 1
[ -n "$demo_pid" ] && cp "/proc/$demo_pid/maps" "$scratch/maps" 2>/dev/null

# Full screen: the window covers the display.
screen=$(xdotool getdisplaygeometry | tr ' ' x)
geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry:/ { print $2 }')
position=$(xdotool getwindowgeometry "$id" | awk '/Position:/ { print $2 }')
[ "$geometry" = "$screen" ] && [ "$position" = "0,0" ] ||
  fail "the window is $geometry at $position on a $screen display, not full screen"

start=$(date +%s)
xdotool keydown --window "$id" space
wait_exit "$pid" 120
xdotool keyup space 2>/dev/null
[ "$exit_status" = 0 ] || fail "status with Space held: $exit_status; stderr: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "the demo printed: $(cat "$scratch/out")"
echo "ok: full screen ($geometry), ended with status 0 after $(( $(date +%s) - start )) s with Space held"

# Libraries the demo opened (the trace from its start, after setpriv and env) and held
# (its map), dlopen's included.
opened=$(sed -n '/execve("\.\/veskarra".* = 0$/,$p' "$scratch/trace" |
         grep -E '^[0-9]+ +open(at)?\(' | grep -v '= -1' |
         grep -oE '"[^"]+\.so(\.[0-9.]+)?"' | tr -d '"' | sort -u)
[ -s "$scratch/maps" ] && opened+=$'\n'$(awk '$6 ~ /\.so/ { print $6 }' "$scratch/maps" | sort -u)
while read -r path; do
  [ -n "$path" ] && check_library "$path" "the run"
done <<< "$opened"
grep -q "$package/lib/libSDL2-2.0.so.0" <<< "$opened" || fail "SDL2 was not loaded from the package"
echo "ok: the run loaded $(sort -u <<< "$opened" | grep -c .) libraries, the non-system ones from lib/, with $bare_run"

# Nothing written: no successful open for writing or change to any file (devices aside).
writes=$(grep -E '^[0-9]+ +(open(at)?\(.*O_(WRONLY|RDWR|CREAT|TRUNC)|creat\(|mkdir(at)?\(|unlink(at)?\(|rename(at2?)?\(|link(at)?\(|symlink(at)?\(|chmod\(|fchmodat\(|chown\(|fchownat\(|lchown\(|truncate\(|utimensat\(|mknod(at)?\()' "$scratch/trace" |
         grep -v -E '= -1 |"/dev/(null|zero|snd/|dri/|tty)' || true)
[ -z "$writes" ] || fail "the run wrote: $writes"
echo "ok: the run wrote nothing"

# Full screen on a bare X session (no window manager), from the package with its own
# libraries.
stop_display
full_screen_run 1920 1080 bare "$package" ./veskarra

# The video.
cd "$scratch" || fail "no scratch folder"
mp4=$dist/$name.mp4
streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name,width,height -of csv=p=0 "$mp4")
[ "$streams" = $'h264,video,1920,1080\naac,audio' ] || fail "the MP4's streams: $streams"
# Tagged as HD video is: limited range, BT.709 matrix, primaries and transfer, so that
# every player shows the levels the stream holds.
colour=$(ffprobe -v error -select_streams v -show_entries \
           stream=pix_fmt,color_range,color_space,color_primaries,color_transfer -of csv=p=0 "$mp4")
[ "$colour" = yuv420p,tv,bt709,bt709,bt709 ] ||
  fail "the video's format, range, matrix, transfer and primaries: $colour, not yuv420p,tv,bt709,bt709,bt709"
echo "ok: the video is tagged $colour"
# The demo's length from its sound alone: the WAV covers exactly the frames of the video.
# The same run writes the tool's --hd frame every 2.5 s (150 frames at 60 a second).
fps=$(ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 "$mp4")
[ "$fps" = 60/1 ] || fail "the video has $fps frames a second, not 60"
"$capture" --data "$package/data" --wav demo.wav --hd --frames refs --every 150 --quiet ||
  fail "the capture tool's WAV and frames"
demo_seconds=$(awk -v b="$(stat -c %s demo.wav)" 'BEGIN { printf "%.4f", (b - 44) / 4 / 44100 }')
video_seconds=$(ffprobe -v error -select_streams v -show_entries stream=duration -of csv=p=0 "$mp4")
whole_seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$mp4")
for d in "$video_seconds" "$whole_seconds"; do
  awk -v d="$d" -v l="$demo_seconds" 'BEGIN { e = d - l; if (e < 0) e = -e; exit !(e <= 1 / 60) }' ||
    fail "the MP4 lasts $video_seconds s (video) and $whole_seconds s (all), the demo $demo_seconds s"
done
echo "ok: MP4 of one 1920x1080 H.264 and one AAC stream, ${whole_seconds} s for a ${demo_seconds} s demo"

# Its picture every 2.5 s from 2.5 s to 105 s against the capture tool's, over the whole
# frame, in one decode that also keeps the frames at 30, 61 and 105 s for the browser.
mkdir decoded
tests_dir=$source_dir/tests/release
bash "$tests_dir/video_samples.sh" "$mp4" refs 150 6300 60 decoded 1800 3660 6300 > samples.txt ||
  fail "the video's samples: $(tail -n 3 samples.txt)"
summary=$(tail -n 1 samples.txt)
read -r worst median < <(awk '{ print $2, $8 }' <<< "$summary")
# The noise scene (37.5 s) is the hardest to encode; most scenes are near 47 dB.
awk -v w="$worst" -v m="$median" 'BEGIN { exit !(w >= 36 && m >= 45) }' ||
  fail "the video against the capture's frames every 2.5 s: $summary (the worst must be at least 36 dB, the median at least 45 dB); $(head -n -1 samples.txt | tr '\n' ' ')"
echo "ok: the video against the capture's frames every 2.5 s: $summary"

# In a browser: headless Chromium shows the frames at 30, 61 and 105 s as ffmpeg decodes
# them (a light grey scene, an easy one, a colourful one).
[ -d "$source_dir/tests/web/node_modules/puppeteer-core" ] ||
  (cd "$source_dir/tests/web" && npm ci --no-audit --no-fund > /dev/null) ||
  fail "npm ci in tests/web"
node "$tests_dir/video_in_browser.mjs" "$mp4" decoded 60 1800 3660 6300 > browser.txt
browser_status=$?
cat browser.txt
[ "$browser_status" -eq 0 ] || fail "the video in Chromium is not the video ffmpeg decodes"
