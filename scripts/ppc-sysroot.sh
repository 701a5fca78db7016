#!/usr/bin/env bash
# Cross-builds zlib, libpng and SDL 1.2 for 32-bit big-endian PowerPC from Debian 12's
# source packages into a sysroot of static libraries and headers, and prints its path.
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
# SDL is built without X11, ALSA, PulseAudio, OSS and the framebuffer console: what
# remains are its dummy video driver and its disk audio driver, which the tests use
# under qemu-ppc. All progress goes to standard error; standard output is the path.
set -euo pipefail

zlib_version=1:1.2.13.dfsg-1
png_version=1.6.39-2+deb12u5
sdl_version=1.2.15+dfsg2-8
recipe=1   # raise when the configure options below change
key="zlib-${zlib_version#*:}_png-${png_version}_sdl-${sdl_version}_r${recipe}"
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

ensure_sources
say "fetching the sources into $work"
(cd "$work" && apt-get source -q "zlib=$zlib_version" "libpng1.6=$png_version" \
   "libsdl1.2=$sdl_version") > "$work/fetch.log" 2>&1 || { cat "$work/fetch.log" >&2; exit 1; }

# The libraries are configured with the final path as their prefix (it lands in sdl-config
# and the pkg-config files) and installed under the staging folder.
prefix=$sysroot
dest=$staging/root
export CC=$host-gcc AR=$host-ar RANLIB=$host-ranlib
export CFLAGS="-O2 -g0"
export CPPFLAGS="-I$dest$prefix/include"
export LDFLAGS="-L$dest$prefix/lib"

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
}

build zlib "CHOST=$host ./configure --static --prefix='$prefix' &&
            make -j$jobs libz.a && make install DESTDIR='$dest'"
build libpng1.6 "./configure --host=$host --prefix='$prefix' --disable-shared --enable-static \
                   --disable-hardware-optimizations --disable-powerpc-vsx &&
                 make -j$jobs && make install DESTDIR='$dest'"
build libsdl1.2 "./configure --host=$host --prefix='$prefix' --disable-shared --enable-static \
                   --disable-video-x11 --disable-x11-shared --disable-dga --disable-video-dga \
                   --disable-video-fbcon --disable-video-directfb --disable-video-ps2gs \
                   --disable-video-ps3 --disable-video-ggi --disable-video-svga \
                   --disable-video-vgl --disable-video-wscons --disable-video-aalib \
                   --disable-video-caca --disable-video-qtopia --disable-video-picogui \
                   --disable-video-opengl --disable-osmesa-shared \
                   --disable-oss --disable-alsa --disable-pulseaudio --disable-esd \
                   --disable-arts --disable-nas --disable-sndio \
                   --disable-input-tslib --disable-altivec --disable-rpath \
                   --enable-video-dummy --enable-diskaudio &&
                 make -j$jobs && make install DESTDIR='$dest'"

touch "$dest$prefix/.complete"
# Another run may have finished first; its sysroot is as good as this one.
if ! mv -T "$dest$prefix" "$sysroot" 2>/dev/null; then
  [ -f "$sysroot/.complete" ] || { say "cannot move the sysroot into $sysroot"; exit 1; }
fi
say "sysroot ready"
echo "$sysroot"
