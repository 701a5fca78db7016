#!/usr/bin/env bash
# Cross-builds zlib, libpng, the X11 client libraries and SDL 1.2 for 32-bit big-endian
# PowerPC from Debian 12's packages into a sysroot of static libraries and headers, and
# prints its path.
#
# The sysroot is cached outside the clone, under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/veskarra/ppc-sysroot-<key>
# where the key names the package versions and the recipe, so a machine that has it pays
# nothing (no package manager, no network). Otherwise the sources are fetched with
# `apt-get source` (a deb-src entry for the main archive is added in its own file when
# no source index offers them), built in a temporary folder and installed into a staging
# folder beside the cache entry, which is renamed into place only once complete: an
# interrupted run leaves no half-built sysroot behind. Needs root only on that first run.
#
# The X11 client side is libX11, libxcb, libXext and xtrans built from source. The archive
# serves no source for the protocol descriptions, so the architecture-independent binary
# packages x11proto-dev (headers), xcb-proto and python3-xcbgen (libxcb's code generator)
# are downloaded and unpacked instead, never installed. Nor does it serve libXau's source:
# libxcb calls two of its functions to find an authorisation cookie, and a small stand-in
# built here answers "no cookie", with which a server that asks for none (Xvfb, as the
# tests start it) accepts the connection; a PowerPC machine links its distribution's
# libXau. libXdmcp is optional and left out.
#
# SDL keeps its X11 driver (linked in, no dynamic loading), its dummy video driver and its
# disk audio driver; ALSA, PulseAudio, OSS and the framebuffer console are left out. One
# change is made to SDL: it uses MIT-SHM only when the X server keeps images in this
# machine's byte order. SDL hands shared images to the server unconverted, so a big-endian
# program on a little-endian server (qemu-ppc on an x86 display) would show red as green
# and blue as black; with XPutImage, Xlib converts. A PowerPC machine's own server shares
# its byte order and keeps MIT-SHM. All progress goes to standard error; standard output
# is the path.
set -euo pipefail

zlib_version=1:1.2.13.dfsg-1
png_version=1.6.39-2+deb12u5
sdl_version=1.2.15+dfsg2-8
x11_version=2:1.8.4-2+deb12u2
xcb_version=1.15-1
xext_version=2:1.3.4-1
xtrans_version=1.4.0-1
proto_version=2022.1-1        # x11proto-dev
xcbproto_version=1.15.2-1     # xcb-proto and python3-xcbgen
xau_version=1:1.0.9-1         # libxau-dev, for its header only
recipe=2   # raise when the recipe below changes
versions="$zlib_version $png_version $sdl_version $x11_version $xcb_version $xext_version"
versions+=" $xtrans_version $proto_version $xcbproto_version $xau_version"
key="sdl-${sdl_version}_x11-${x11_version#*:}_r${recipe}_$(echo "$versions" | sha1sum | cut -c1-8)"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/veskarra
sysroot=$cache/ppc-sysroot-$key
host=powerpc-linux-gnu

if [ -f "$sysroot/.complete" ]; then
  echo "$sysroot"
  exit 0
fi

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
  if apt-cache showsrc libsdl1.2 2>/dev/null | grep -qx "Version: $sdl_version"; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/veskarra-bookworm-src.sources
  if [ ! -e "$list" ]; then
    say "adding the deb-src entry $list"
    local tmp
    tmp=$(mktemp /etc/apt/sources.list.d/.veskarra-src.XXXXXX)
    cat > "$tmp" <<'EOF'
# Source packages of Debian 12's main archive, for the powerpc sysroot of Veskarra.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    chmod 644 "$tmp"
    mv "$tmp" "$list"
  fi
  say "updating the package lists"
  apt-get update -q >&2
}

mkdir -p "$cache"
work=$(mktemp -d)
staging=$(mktemp -d "$cache/.ppc-sysroot-staging.XXXXXX")
cleanup() { rm -rf "$work" "$staging"; }
trap cleanup EXIT
started=$(date +%s)

ensure_sources
say "fetching the sources into $work"
(cd "$work" && apt-get source -q "zlib=$zlib_version" "libpng1.6=$png_version" \
   "libsdl1.2=$sdl_version" "libx11=$x11_version" "libxcb=$xcb_version" &&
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

# The libraries are configured with the final path as their prefix (it lands in sdl-config
# and the pkg-config files) and installed under the staging folder.
prefix=$sysroot
dest=$staging/root
export CC=$host-gcc AR=$host-ar RANLIB=$host-ranlib
export CFLAGS="-O2 -g0"
export CPPFLAGS="-I$dest$prefix/include"
export LDFLAGS="-L$dest$prefix/lib"
# pkg-config sees only the sysroot's files (and xcb-proto's, below), never the build
# machine's; their paths name the final prefix, which CPPFLAGS and LDFLAGS stand in for.
export PKG_CONFIG_LIBDIR="$dest$prefix/lib/pkgconfig:$dest$prefix/share/pkgconfig:$work/pc"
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
  # libtool's .la files name the final prefix, where nothing is yet, and lead the next
  # library's link there; static libraries need none of them.
  find "$dest$prefix/lib" -name '*.la' -delete
}
static="--host=$host --prefix='$prefix' --disable-shared --enable-static"

build zlib "CHOST=$host ./configure --static --prefix='$prefix' &&
            make -j$jobs libz.a && make install DESTDIR='$dest'"
build libpng1.6 "./configure $static --disable-hardware-optimizations --disable-powerpc-vsx &&
                 make -j$jobs && make install DESTDIR='$dest'"

# The protocol headers and their pkg-config files, moved to the sysroot's prefix, and
# libXau's header (its library is the stand-in below).
cp -r "$debs/proto/usr/include/." "$dest$prefix/include/"
cp "$debs/xau/usr/include/X11/Xauth.h" "$dest$prefix/include/X11/"
for pc in "$debs"/proto/usr/share/pkgconfig/*.pc; do
  sed "s|^prefix=.*|prefix=$prefix|" "$pc" > "$dest$prefix/share/pkgconfig/${pc##*/}"
done
# libxcb's generator and protocol descriptions stay in the work folder: build tools only.
cat > "$work/pc/xcb-proto.pc" <<EOF
xcbincludedir=$debs/xcb/usr/share/xcb
pythondir=$debs/xcb/usr/lib/python3/dist-packages

Name: XCB Proto
Description: X protocol descriptions for XCB
Version: ${xcbproto_version%-*}
EOF
# The libXau stand-in: no authorisation data is ever found (see the top of this file).
mkdir -p "$work/xau-standin"
cat > "$work/xau-standin/xau.c" <<'EOF'
#include <X11/Xauth.h>
#include <stdlib.h>

#if NeedWidePrototypes
typedef unsigned int length_arg;
#else
typedef unsigned short length_arg;
#endif

Xauth* XauGetBestAuthByAddr(length_arg family, length_arg address_length,
                            const char* address, length_arg number_length,
                            const char* number, int types_length, char** types,
                            const int* type_lengths)
{
    (void)family; (void)address_length; (void)address; (void)number_length;
    (void)number; (void)types_length; (void)types; (void)type_lengths;
    return NULL;
}

void XauDisposeAuth(Xauth* auth)
{
    if (auth) {
        free(auth->address); free(auth->number); free(auth->name); free(auth->data);
        free(auth);
    }
}
EOF
cat > "$dest$prefix/lib/pkgconfig/xau.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: Xau
Description: X authorisation lookup (stand-in: finds no authorisation data)
Version: 1.0.9
Requires: xproto
Cflags: -I\${includedir}
Libs: -L\${libdir} -lXau
EOF
build xau "$CC $CFLAGS $CPPFLAGS -Wall -Wextra -Werror -c xau.c -o xau.o &&
                   $AR rc '$dest$prefix/lib/libXau.a' xau.o && $RANLIB '$dest$prefix/lib/libXau.a'"

build xtrans "./configure --host=$host --prefix='$prefix' && make install DESTDIR='$dest'"
# Only the core protocol: Xlib and SDL need no XCB extension library.
xcb_extensions="composite damage dpms dri2 dri3 glx present randr record render resource
                screensaver shape shm sync xfixes xfree86-dri xinerama xinput xkb xtest xv xvmc"
build libxcb "./configure $static PYTHON=/usr/bin/python3 --without-doxygen \
                $(printf -- '--disable-%s ' $xcb_extensions) &&
              make -j$jobs && make install DESTDIR='$dest'"
build libx11 "./configure $static --disable-specs --without-xmlto --without-fop \
                --disable-loadable-i18n --disable-loadable-xcursor --disable-xf86bigfont \
                --with-keysymdefdir='$dest$prefix/include/X11' --disable-malloc0returnsnull &&
              make -j$jobs && make install DESTDIR='$dest'"
build libXext "./configure $static --disable-specs --without-xmlto --without-fop \
                --disable-malloc0returnsnull &&
               make -j$jobs && make install DESTDIR='$dest'"

# SDL's one change: MIT-SHM only with a server of this machine's byte order.
cat > "$work/sdl-shm.patch" <<'EOF'
--- a/src/video/x11/SDL_x11video.c
+++ b/src/video/x11/SDL_x11video.c
@@ -637,7 +637,9 @@
 #ifndef NO_SHARED_MEMORY
 	/* Check for MIT shared memory extension */
 	use_mitshm = 0;
-	if ( local_X11 ) {
+	/* Shared images reach the server unconverted: only for a server of our byte order */
+	if ( local_X11 && ImageByteOrder(SDL_Display) ==
+	     ((SDL_BYTEORDER == SDL_BIG_ENDIAN) ? MSBFirst : LSBFirst) ) {
 		use_mitshm = XShmQueryExtension(SDL_Display);
 	}
 #endif /* NO_SHARED_MEMORY */
EOF
build libsdl1.2 "patch -p1 < '$work/sdl-shm.patch' &&
                 ./configure $static --disable-rpath \
                   --enable-video-x11 --disable-x11-shared \
                   --x-includes='$dest$prefix/include' --x-libraries='$dest$prefix/lib' \
                   --disable-dga --disable-video-dga --disable-video-x11-dgamouse \
                   --disable-video-x11-xrandr \
                   --disable-video-fbcon --disable-video-directfb --disable-video-ps2gs \
                   --disable-video-ps3 --disable-video-ggi --disable-video-svga \
                   --disable-video-vgl --disable-video-wscons --disable-video-aalib \
                   --disable-video-caca --disable-video-qtopia --disable-video-picogui \
                   --disable-video-opengl --disable-osmesa-shared \
                   --disable-oss --disable-alsa --disable-pulseaudio --disable-esd \
                   --disable-arts --disable-nas --disable-sndio \
                   --disable-input-tslib --disable-altivec \
                   --enable-video-dummy --enable-diskaudio &&
                 make -j$jobs && make install DESTDIR='$dest'"

touch "$dest$prefix/.complete"
# Another run may have finished first; its sysroot is as good as this one.
if ! mv -T "$dest$prefix" "$sysroot" 2>/dev/null; then
  [ -f "$sysroot/.complete" ] || { say "cannot move the sysroot into $sysroot"; exit 1; }
fi
say "sysroot ready in $(( $(date +%s) - started )) s"
echo "$sysroot"
