#!/usr/bin/env bash
# Cross-builds, for 32-bit big-endian PowerPC from Debian 12's packages, a sysroot and a
# root for qemu-ppc, and prints the sysroot's path:
#   usr/       zlib, libpng and SDL 1.2 as static libraries; libX11, libxcb, libXext, libXau
#              and alsa-lib as shared libraries (a PowerPC machine brings its own), all
#              with their headers; the program links the static ones and libX11.so.6
#   root/      what a PowerPC Linux system provides to the program and no more: the cross
#              compiler's C and C++ libraries and the shared libraries above with their
#              data (X11's locale and error files, ALSA's configuration), laid out under
#              /lib and /usr as on the machine, and its own /etc. scripts/ppc-run.sh runs
#              programs on it under qemu-ppc, scripts/ppc-machine.sh boots it.
# Everything is configured with the prefix /usr, as a distribution builds it: the root's
# alsa-lib reads /usr/share/alsa/alsa.conf there, its libX11 /usr/share/X11.
#
# The sysroot is cached outside the clone, under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/veskarra/ppc-sysroot-<key>
# where the key names the package versions and a digest of this script and of the files
# beside it in scripts/ppc-sysroot/, so a changed recipe builds anew and a machine that has
# the sysroot pays nothing (no package manager, no network). Otherwise the sources are
# fetched with `apt-get source` (the deb-src entry scripts/ppc-sysroot/deb-src.sources is
# added when no source index offers them), built in a temporary folder and installed into
# a staging folder beside the cache entry, which is renamed into place only once complete:
# an interrupted run leaves no half-built sysroot behind, and a build stops with the script
# or its caller (scripts/ppc-cache.sh). Needs root only on that first run.
#
# The X11 client side is libX11, libxcb, libXext and xtrans built from source. The archive
# serves no source for the protocol descriptions, so the architecture-independent binary
# packages x11proto-dev (headers), xcb-proto and python3-xcbgen (libxcb's code generator)
# are downloaded and unpacked instead, never installed. Nor does it serve libXau's source:
# libxcb calls two of its functions to find the display's authorisation cookie, and
# scripts/ppc-sysroot/xau.c, built here as libXau.so.6, reads it from the authority file as
# the real library does. libXdmcp is optional and left out.
#
# SDL keeps its X11 and framebuffer console video drivers, its ALSA audio driver, and its
# dummy video and disk audio drivers: the program runs in an X session, or without X on
# the text console (/dev/fb0, and the console's keyboard). It loads libX11.so.6, libXext.so.6 and libasound.so.2 when it starts, so the
# machine's own libraries and sound setup serve it: ALSA's default device, and through it
# PulseAudio or PipeWire where the machine routes it there. SDL's direct PulseAudio driver
# is left out: its client library and the dozen libraries under it would have to be built
# here for the configure step and the tests alone, for a path that ALSA's default already
# leads to. OSS is left out too. One change is made to SDL
# (scripts/ppc-sysroot/sdl-shm.patch): it uses MIT-SHM only when the X server keeps images
# in this machine's byte order. SDL hands shared images to the server unconverted, so a
# big-endian program on a little-endian server (qemu-ppc on an x86 display) would show red
# as green and blue as black; with XPutImage, Xlib converts. A PowerPC machine's own server
# shares its byte order and keeps MIT-SHM. All progress goes to standard error; standard
# output is the path.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
recipe_dir=$scripts/ppc-sysroot
source "$scripts/ppc-cache.sh"

zlib_version=1:1.2.13.dfsg-1
png_version=1.6.39-2+deb12u5
sdl_version=1.2.15+dfsg2-8
x11_version=2:1.8.4-2+deb12u2
xcb_version=1.15-1
xext_version=2:1.3.4-1
xtrans_version=1.4.0-1
alsa_version=1.2.8-1
proto_version=2022.1-1        # x11proto-dev
xcbproto_version=1.15.2-1     # xcb-proto and python3-xcbgen
xau_version=1:1.0.9-1         # libxau-dev, for its header only
versions="$zlib_version $png_version $sdl_version $x11_version $xcb_version $xext_version"
versions+=" $xtrans_version $alsa_version $proto_version $xcbproto_version $xau_version"
# The recipe: this script without its comments, and the files under scripts/ppc-sysroot/,
# by name and content.
recipe=$( (echo "$versions"; grep -v -e '^ *#' -e '^ *$' "$0"
           cd "$recipe_dir" && find . -type f | LC_ALL=C sort | while read -r f; do
             echo "$f"; cat "$f"; done) | sha1sum | cut -c1-10)
key="sdl-${sdl_version}_x11-${x11_version#*:}_$recipe"
host=powerpc-linux-gnu

say() { echo "ppc-sysroot: $*" >&2; }
jobs=$(nproc)

# Source packages: dpkg-dev unpacks them, and the main archive's source index must be known.
ensure_sources() {
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
    say "installing dpkg-dev"
    apt-get update -q >&2
    apt-get install -y -q --no-install-recommends dpkg-dev >&2
  fi
  if apt-cache showsrc libsdl1.2 2>/dev/null | grep -qx "Version: $sdl_version" &&
     apt-cache showsrc alsa-lib 2>/dev/null | grep -qx "Version: $alsa_version"; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/veskarra-bookworm-src.sources
  if [ ! -e "$list" ]; then
    say "adding the deb-src entry $list"
    local tmp
    tmp=$(mktemp /etc/apt/sources.list.d/.veskarra-src.XXXXXX)
    cp "$recipe_dir/deb-src.sources" "$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$list"
  fi
  say "updating the package lists"
  apt-get update -q >&2
}

# Unless the sysroot is cached, this script runs itself again as the build, in a session
# of its own (cached_build, scripts/ppc-cache.sh): `ppc-sysroot.sh --build-into STAGING
# WORK` fetches the sources into WORK and builds into STAGING.
if [ "${1:-}" != --build-into ]; then
  cached_build ppc-sysroot "$key" .complete . "$0"
  exit 0
fi
staging=$2
work=$3

ensure_sources
say "fetching the sources into $work"
(cd "$work" && apt-get source -q "zlib=$zlib_version" "libpng1.6=$png_version" \
   "libsdl1.2=$sdl_version" "libx11=$x11_version" "libxcb=$xcb_version" \
   "alsa-lib=$alsa_version" &&
 # The archive serves the original tarballs of these two but not their Debian diffs
 # (packaging only): apt checks what it fetched against the .dsc, the rest fails.
 { apt-get source -q --download-only "libxext=$xext_version" "xtrans=$xtrans_version" || true; } &&
 for tarball in "libxext_${xext_version#*:}" "xtrans_$xtrans_version"; do
   tar xzf "${tarball%-*}.orig.tar.gz" || exit 1
 done &&
 mkdir -m 755 debs && cd debs &&
 apt-get download -q "x11proto-dev=$proto_version" "xcb-proto=$xcbproto_version" \
   "python3-xcbgen=$xcbproto_version" "libxau-dev=$xau_version") \
  > "$work/fetch.log" 2>&1 || { cat "$work/fetch.log" >&2; exit 1; }
debs=$work/debs
dpkg-deb -x "$debs"/x11proto-dev_*.deb "$debs/proto"
dpkg-deb -x "$debs"/xcb-proto_*.deb "$debs/xcb"
dpkg-deb -x "$debs"/python3-xcbgen_*.deb "$debs/xcb"
dpkg-deb -x "$debs"/libxau-dev_*.deb "$debs/xau"

# Everything is configured with the prefix /usr and installed under the staging folder,
# whose usr/ the compiler and pkg-config are pointed at.
prefix=/usr
dest=$staging
export CC=$host-gcc AR=$host-ar RANLIB=$host-ranlib
export CFLAGS="-O2 -g0"
export CPPFLAGS="-I$dest$prefix/include"
export LDFLAGS="-L$dest$prefix/lib -Wl,-rpath-link,$dest$prefix/lib"
# pkg-config sees only the sysroot's files (and xcb-proto's, below), never the build
# machine's; their paths name /usr, which it moves into the staging folder.
export PKG_CONFIG_LIBDIR="$dest$prefix/lib/pkgconfig:$dest$prefix/share/pkgconfig:$work/pc"
export PKG_CONFIG_SYSROOT_DIR=$dest
mkdir -p "$dest$prefix/include/X11" "$dest$prefix/lib/pkgconfig" "$dest$prefix/share/pkgconfig" \
         "$work/pc"

build() {   # build NAME COMMANDS: runs the commands in the unpacked source of NAME, logged
  local name=$1 dir
  shift
  dir=$(find "$work" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  [ -n "$dir" ] || { say "no unpacked source for $name"; return 1; }
  say "building $name"
  if ! (cd "$dir" && eval "$*") > "$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    say "building $name failed"
    return 1
  fi
  # libtool's .la files name /usr, where the build machine's own libraries are, and would
  # lead the next library's link there.
  find "$dest$prefix/lib" -name '*.la' -delete
}
static="--host=$host --prefix=$prefix --disable-shared --enable-static"
shared="--host=$host --prefix=$prefix --enable-shared --disable-static"

build zlib "CHOST=$host ./configure --static --prefix=$prefix &&
            make -j$jobs libz.a && make install DESTDIR='$dest'"
build libpng1.6 "./configure $static --disable-hardware-optimizations --disable-powerpc-vsx &&
                 make -j$jobs && make install DESTDIR='$dest'"

# The protocol headers and their pkg-config files, and libXau's header.
cp -r "$debs/proto/usr/include/." "$dest$prefix/include/"
cp "$debs/xau/usr/include/X11/Xauth.h" "$dest$prefix/include/X11/"
cp "$debs"/proto/usr/share/pkgconfig/*.pc "$dest$prefix/share/pkgconfig/"
# libxcb's generator and protocol descriptions are build tools: they sit in the staging
# folder (pkg-config leads every path there) while libxcb builds, and are removed after.
cp -r "$debs/xcb/usr/." "$dest$prefix/"
sed "s|@VERSION@|${xcbproto_version%-*}|" "$recipe_dir/xcb-proto.pc.in" > "$work/pc/xcb-proto.pc"
cp "$recipe_dir/xau.pc.in" "$dest$prefix/lib/pkgconfig/xau.pc"
mkdir -p "$work/xau-reader"
cp "$recipe_dir/xau.c" "$work/xau-reader/"
build xau "$CC $CFLAGS $CPPFLAGS -std=gnu99 -Wall -Wextra -Werror -fPIC -shared \
             -Wl,-soname,libXau.so.6 xau.c -o '$dest$prefix/lib/libXau.so.6.0.0' &&
           ln -sf libXau.so.6.0.0 '$dest$prefix/lib/libXau.so.6' &&
           ln -sf libXau.so.6 '$dest$prefix/lib/libXau.so'"

build xtrans "./configure --host=$host --prefix=$prefix && make install DESTDIR='$dest'"
# Only the core protocol: Xlib and SDL need no other XCB extension library.
xcb_extensions="composite damage dpms dri2 dri3 glx present randr record render resource
                screensaver shape shm sync xfixes xfree86-dri xinerama xinput xkb xtest xv xvmc"
build libxcb "export PYTHONPATH='$dest$prefix/lib/python3/dist-packages' &&
              ./configure $shared PYTHON=/usr/bin/python3 --without-doxygen \
                $(printf -- '--disable-%s ' $xcb_extensions) &&
              make -j$jobs && make install DESTDIR='$dest'"
rm -r "$dest$prefix/share/xcb" "$dest$prefix/lib/python3"
build libx11 "./configure $shared --disable-specs --without-xmlto --without-fop \
                --disable-loadable-i18n --disable-loadable-xcursor --disable-xf86bigfont \
                --with-keysymdefdir='$dest$prefix/include/X11' --disable-malloc0returnsnull &&
              make -j$jobs && make install DESTDIR='$dest'"
build libXext "./configure $shared --disable-specs --without-xmlto --without-fop \
                --disable-malloc0returnsnull &&
               make -j$jobs && make install DESTDIR='$dest'"
# alsa-lib's PCM side with its built-in plugins (file and null among them), no Python,
# no topology or use-case manager.
build alsa-lib "./configure $shared --disable-python --disable-topology --disable-ucm \
                  --disable-alisp --disable-aload --disable-rawmidi --disable-hwdep \
                  --disable-seq --with-debug=no &&
                make -j$jobs && make install DESTDIR='$dest'"

build libsdl1.2 "patch -p1 < '$recipe_dir/sdl-shm.patch' &&
                 ./configure $static --disable-rpath \
                   --enable-video-x11 --enable-x11-shared \
                   --x-includes='$dest$prefix/include' --x-libraries='$dest$prefix/lib' \
                   --enable-alsa --enable-alsa-shared \
                   --with-alsa-prefix='$dest$prefix/lib' --with-alsa-inc-prefix='$dest$prefix/include' \
                   --disable-dga --disable-video-dga --disable-video-x11-dgamouse \
                   --disable-video-x11-xrandr \
                   --enable-video-fbcon --disable-video-directfb --disable-video-ps2gs \
                   --disable-video-ps3 --disable-video-ggi --disable-video-svga \
                   --disable-video-vgl --disable-video-wscons --disable-video-aalib \
                   --disable-video-caca --disable-video-qtopia --disable-video-picogui \
                   --disable-video-opengl --disable-osmesa-shared \
                   --disable-oss --disable-pulseaudio --disable-esd \
                   --disable-arts --disable-nas --disable-sndio \
                   --disable-input-tslib --disable-altivec \
                   --enable-video-dummy --enable-diskaudio &&
                 grep -q '^#define SDL_VIDEO_DRIVER_X11_DYNAMIC \"libX11.so.6\"' include/SDL_config.h &&
                 grep -q '^#define SDL_AUDIO_DRIVER_ALSA_DYNAMIC \"libasound.so.2\"' include/SDL_config.h &&
                 make -j$jobs && make install DESTDIR='$dest'"

# The licences of what the program links statically, for its package.
for name in zlib libpng1.6 libsdl1.2; do
  dir=$(find "$work" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  mkdir -p "$dest$prefix/share/doc/$name"
  cp "$dir/debian/copyright" "$dest$prefix/share/doc/$name/copyright"
done

# The root: the cross compiler's C and C++ run-time libraries, and the shared libraries
# above with their data, nothing else.
root=$dest/root
mkdir -p "$root/lib" "$root/usr/lib" "$root/usr/share"
cp -a /usr/$host/lib/*.so.* "$root/lib/"
for lib in libX11 libX11-xcb libxcb libXext libXau libasound; do
  cp -a "$dest$prefix/lib/$lib".so.* "$root/usr/lib/"
done
cp -a "$dest$prefix/share/alsa" "$dest$prefix/share/X11" "$root/usr/share/"
# And the system's own configuration, as a PowerPC system without sound setup of its own
# has it. qemu-ppc looks a path up in the root first and, where the root has nothing, on
# this machine: so every configuration file and folder the C library and alsa-lib read is
# here, empty where the system has nothing to say, or this machine's x86 configuration
# (its PulseAudio hooks, its loader cache) would show through. (qemu 7.2 does not move the
# path of statx, which the C library's stat calls, into the root: alsa-lib's check of a
# configuration path sees this machine's, and finding none here skips it. What it reads,
# it opens, and that comes from the root.)
mkdir -p "$root/etc/alsa/conf.d" "$root/usr/etc/alsa/conf.d" "$root/var/lib/alsa/conf.d"
cp "$recipe_dir/etc/"* "$root/etc/"
: > "$root/etc/ld.so.cache"     # no cache: the loader searches /lib and /usr/lib
: > "$root/etc/ld.so.preload"

touch "$dest/.complete"
