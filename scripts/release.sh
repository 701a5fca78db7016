#!/usr/bin/env bash
# Makes a release into dist/, named after the version in VERSION:
#   veskarra-V-linux-x86_64.tar.gz  the program, data/, the libraries it needs beyond the
#                                   system's C library and its X, audio and GL stack (found
#                                   through the program's own run path, $ORIGIN/lib), the
#                                   release note veskarra.txt and the libraries' licences
#   veskarra-V-linux-powerpc.tar.gz the program cross-built for 32-bit big-endian PowerPC
#                                   (SDL 1.2, libpng and zlib linked in; the machine's own
#                                   C library, libX11 and, at run time, libXext and ALSA),
#                                   data/, the release note and the licences
#   veskarra-V.mp4                  the whole demo, 1920x1080 (H.264 + AAC) from the capture tool
#   veskarra-V-web.zip              the web page as one self-contained index.html, which opens
#                                   from disk by a double-click, when its build is present
#   veskarra-V-src.tar.gz           git archive of HEAD
#   SHA256SUMS                      over all of the above
# Usage: scripts/release.sh [--allow-dirty]
#   --allow-dirty  go on when the work tree has changes that HEAD (the source archive) lacks
# Only these files in dist/ are written (replaced when they exist); the builds go to
# build-release/ and build-release-ppc/, each configured by scripts/configure.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
allow_dirty=0
for arg in "$@"; do
  case $arg in
    --allow-dirty) allow_dirty=1 ;;
    *) echo "usage: scripts/release.sh [--allow-dirty]" >&2; exit 2 ;;
  esac
done

version=$(cat VERSION)
[[ $version =~ ^[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || { echo "VERSION holds '$version', not a version number" >&2; exit 1; }
name=veskarra-$version
[ "$(uname -m)" = x86_64 ] || { echo "the package is made on x86_64 only" >&2; exit 1; }
if [ -n "$(git status --porcelain)" ]; then
  if [ "$allow_dirty" -eq 0 ]; then
    echo "the work tree has uncommitted changes; commit them (the source archive is HEAD)" >&2
    echo "or pass --allow-dirty" >&2
    exit 1
  fi
  echo "note: uncommitted changes are in the program but not in the source archive" >&2
fi

scripts/install-deps.sh
jobs=$(nproc)
# Its programs find their libraries in $ORIGIN/lib (scripts/configure.sh says how).
scripts/configure.sh build-release
cmake --build build-release -j"$jobs" --target veskarra veskarra-capture veskarra-forge > /dev/null

mkdir -p dist
stage=$(mktemp -d "$PWD/dist/.release.XXXXXX")
trap 'rm -rf "$stage"' EXIT
package=$stage/$name
mkdir -p "$package/lib" "$package/licenses"

# The program, stripped; its run path must have survived.
strip --strip-unneeded -o "$package/veskarra" build-release/veskarra
readelf -d "$package/veskarra" | grep -q 'Library rpath: \[\$ORIGIN/lib\]' ||
  { echo "the program has no run path \$ORIGIN/lib" >&2; exit 1; }
build-release/tools/forge/veskarra-forge "$package/data" > /dev/null

# Libraries that belong to the machine: the C library, and the X, Wayland, audio and GL
# stack, which must match the machine's display server, sound server and drivers.
system_library() {
  case $1 in
    linux-vdso.so.* | ld-linux-x86-64.so.* | libc.so.* | libm.so.* | libmvec.so.* | \
    libpthread.so.* | libdl.so.* | librt.so.* | libresolv.so.* | libgcc_s.so.* | libstdc++.so.*) return 0 ;;
    libX*.so.* | libxcb*.so.* | libxkbcommon*.so.* | libxshmfence.so.* | libbsd.so.* | libmd.so.* | \
    libwayland-*.so.* | libffi.so.* | libexpat.so.*) return 0 ;;
    libasound.so.* | libpulse*.so* | libsndfile.so.* | libFLAC.so.* | libogg.so.* | libvorbis*.so.* | \
    libopus.so.* | libmp3lame.so.* | libmpg123.so.* | libasyncns.so.* | libdbus-1.so.* | \
    libsystemd.so.* | libudev.so.* | libcap.so.* | libgcrypt.so.* | libgpg-error.so.* | liblz4.so.* | \
    liblzma.so.* | libzstd.so.* | libapparmor.so.* | libpipewire-*.so.* | libjack.so.* | libsndio.so.*) return 0 ;;
    libGL*.so.* | libEGL*.so.* | libOpenGL.so.* | libgbm.so.* | libdrm*.so.* | libglapi.so.* | \
    libvulkan.so.*) return 0 ;;
  esac
  return 1
}
# SDL 1.2 here runs on SDL2, which it loads at run time under the name below: the program's
# closure and SDL2's together are what the package must carry.
sdl2=$(ldconfig -p | awk '$1 == "libSDL2-2.0.so.0" && /x86-64/ { print $NF; exit }')
[ -n "$sdl2" ] || { echo "libSDL2-2.0.so.0 is not installed" >&2; exit 1; }
{ ldd build-release/veskarra; echo "	libSDL2-2.0.so.0 => $sdl2 (0)"; ldd "$sdl2"; } |
  awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' | sort -u > "$stage/closure"
bundled=()
while read -r soname path; do
  system_library "$soname" && continue
  cp -L "$path" "$package/lib/$soname"
  chmod 0644 "$package/lib/$soname"
  bundled+=("$soname")
  # The Debian package's copyright file: the library's licence and its authors.
  # dpkg knows a file under /lib or under /usr/lib, whichever its package ships.
  real=$(readlink -f "$path")
  owner=$({ dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null | head -n 1 | cut -d: -f1 || true)
  if [ -n "$owner" ] && [ -r "/usr/share/doc/$owner/copyright" ]; then
    cp "/usr/share/doc/$owner/copyright" "$package/licenses/$owner.txt"
  fi
done < "$stage/closure"
echo "bundled: ${bundled[*]}"

# The PowerPC program: cross-built against the sysroot (scripts/ppc-sysroot.sh, built once
# and cached), stripped.
sysroot=$(scripts/ppc-sysroot.sh)
scripts/configure.sh build-release-ppc "$sysroot"
cmake --build build-release-ppc -j"$jobs" --target veskarra > /dev/null
ppc_package=$stage/$name-powerpc
mkdir -p "$ppc_package/licenses"
powerpc-linux-gnu-strip --strip-unneeded -o "$ppc_package/veskarra" build-release-ppc/veskarra

# Times in the package are the last commit's, not the time of the build.
stamp=$(git log -1 --format=%ct)

# The release note, with the version, the year and the oldest C library the package runs on.
newest() {   # newest PREFIX: the highest symbol version PREFIX_N.N.N on standard input
  grep -o "$1_[0-9.]*" | sed "s/$1_//" | sort -t. -k1,1n -k2,2n -k3,3n | tail -n 1
}
glibc=$(for f in "$package/veskarra" "$package"/lib/*; do objdump -T "$f"; done | newest GLIBC)
powerpc-linux-gnu-objdump -T "$ppc_package/veskarra" > "$stage/ppc-symbols"
glibc_ppc=$(newest GLIBC < "$stage/ppc-symbols")
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" -e "s/@GLIBC_PPC@/$glibc_ppc/g" \
    -e "s/@YEAR@/$(date -u -d "@$stamp" +%Y)/g" \
    docs/veskarra.txt > "$package/veskarra.txt"
if grep -q '@[A-Z]*@' "$package/veskarra.txt"; then
  echo "docs/veskarra.txt has a placeholder left: $(grep -o '@[A-Z]*@' "$package/veskarra.txt" | head -n 1)" >&2
  exit 1
fi

# Archives with fixed owners, order and times.
archive() {   # archive OUT.tar.gz DIR_IN_STAGE
  tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name --mtime="@$stamp" \
      --mode='u+rwX,go+rX,go-w' -cf - "$2" | gzip -9 -n > "$1"
}
archive "$stage/$name-linux-x86_64.tar.gz" "$name"

# The PowerPC package: the same data/ (the forge writes the same files on both machines)
# and release note, and the licences of what the program links statically.
cp -r "$package/data" "$package/veskarra.txt" "$ppc_package/"
for source_package in libsdl1.2 libpng1.6 zlib; do
  cp "$sysroot/usr/share/doc/$source_package/copyright" "$ppc_package/licenses/$source_package.txt"
done
archive "$stage/$name-linux-powerpc.tar.gz" "$name-powerpc"

git archive --format=tar --prefix="$name-src/" HEAD | gzip -9 -n > "$stage/$name-src.tar.gz"

# The web page as one file (scripts/web.sh makes it): a browser opens it from disk, where
# the served page's parts could not be fetched, and it serves as well.
if [ -f build-web/single/index.html ]; then
  mkdir "$stage/$name-web"
  cp build-web/single/index.html "$stage/$name-web/"
  (cd "$stage" && find "$name-web" -exec touch -d "@$stamp" {} + &&
     find "$name-web" -print | LC_ALL=C sort | zip -q -X -@ "$name-web.zip")
else
  echo "note: no web build in build-web/single (scripts/web.sh makes it); no web zip" >&2
fi

# The video: the whole demo at 60 frames a second, 1920x1080 with the picture between bars.
quiet=--quiet
[ -t 2 ] && quiet=
echo "encoding $name.mp4"
build-release/tools/capture/veskarra-capture --data "$package/data" --hd --video "$stage/$name.mp4" $quiet

outputs=("$name-linux-x86_64.tar.gz" "$name-linux-powerpc.tar.gz" "$name.mp4" "$name-src.tar.gz")
[ -f "$stage/$name-web.zip" ] && outputs+=("$name-web.zip")
(cd "$stage" && sha256sum "${outputs[@]}" > SHA256SUMS)
for f in "${outputs[@]}" SHA256SUMS; do
  mv -f "$stage/$f" "dist/$f"
done
echo "dist/:"
(cd dist && ls -l "${outputs[@]}" SHA256SUMS)
