#!/usr/bin/env bash
# Cross-builds the kernel of the emulated Power Mac (scripts/ppc-machine.sh) and prints the
# path of its vmlinux: Linux 6.1 from Debian 12's kernel source package (linux-source-6.1,
# which scripts/install-deps.sh installs), for 32-bit PowerPC, configured as allnoconfig
# plus the fragment scripts/ppc-machine/kernel.config, which names what the boot needs and
# nothing else: a Power Mac (qemu's mac99) with its serial console, keyboard, Open Firmware
# framebuffer and an ES1370 sound card, an initramfs, no modules and no network.
#
# The kernel is cached outside the clone, under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/veskarra/ppc-kernel-<source version>_<digest>/vmlinux
# where the digest covers this script without its comments and the fragment: a new source package or a changed fragment builds anew, and a machine that has
# the kernel pays nothing. Only vmlinux is kept (stripped): the source tree (about 500 MB
# unpacked here, without what a PowerPC kernel never reads) and the build are removed. The
# build runs in a temporary folder, into a staging folder beside the cache entry that is
# renamed into place once complete, and it stops with this script or its caller
# (scripts/ppc-cache.sh). Progress goes to standard error; standard output is the path.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/ppc-cache.sh"
package=linux-source-6.1
tarball=/usr/src/$package.tar.xz
fragment=$scripts/ppc-machine/kernel.config
say() { echo "ppc-kernel: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' "$package" 2> /dev/null) && [ -f "$tarball" ] ||
  { say "$package is not installed (scripts/install-deps.sh installs it)"; exit 1; }
digest=$( (grep -v -e '^ *#' -e '^ *$' "$0"; cat "$fragment") | sha1sum | cut -c1-10)
key="${version}_$digest"

# Unless the kernel is cached, this script runs itself again as the build, in a session of
# its own (cached_build, scripts/ppc-cache.sh): `ppc-kernel.sh --build-into STAGING WORK`.
if [ "${1:-}" != --build-into ]; then
  cached_build ppc-kernel "$key" vmlinux vmlinux "$0"
  exit 0
fi
staging=$2
work=$3

# The source tree without the documentation, the other architectures' code, and the C
# files of the large driver families that no 32-bit Power Mac kernel here builds. Every
# Kconfig file stays: the configuration reads all of them.
say "unpacking $package $version"
tree=$package
tar -C "$work" -xJf "$tarball" \
  --exclude="$tree/Documentation/*.rst" --exclude="$tree/Documentation/*.yaml" \
  --exclude="$tree/arch/[a-oq-z]*/*.[chS]" --exclude="$tree/arch/*.dts*" \
  --exclude="$tree/tools/testing" --exclude="$tree/tools/perf" \
  --exclude="$tree/drivers/gpu/*.[ch]" --exclude="$tree/drivers/net/*.[ch]" \
  --exclude="$tree/drivers/staging/*.[ch]" --exclude="$tree/drivers/media/*.[ch]" \
  --exclude="$tree/drivers/infiniband/*.[ch]" --exclude="$tree/sound/soc/*.[ch]" \
  --exclude="$tree/net/*/*.[ch]"
cd "$work/$tree"
make=(make ARCH=powerpc CROSS_COMPILE=powerpc-linux-gnu- KBUILD_BUILD_USER=veskarra
      KBUILD_BUILD_HOST=veskarra KBUILD_BUILD_TIMESTAMP="$version")
"${make[@]}" allnoconfig KCONFIG_ALLCONFIG="$fragment" > "$work/config.log" 2>&1 ||
  { cat "$work/config.log" >&2; exit 1; }
# Every line of the fragment must have been taken: an option that the kernel no longer
# has, or whose dependencies are missing, is dropped by the configuration without a word.
missing=0
while IFS= read -r line; do
  case $line in
    CONFIG_*=*) grep -qxF "$line" .config || { say "not taken: $line"; missing=1; } ;;
    '# CONFIG_'*' is not set') grep -qxF "$line" .config || { say "not taken: $line"; missing=1; } ;;
  esac
done < "$fragment"
[ "$missing" -eq 0 ] || exit 1
say "building vmlinux"
"${make[@]}" -j"$(nproc)" vmlinux > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
powerpc-linux-gnu-strip -o "$staging/vmlinux" vmlinux
