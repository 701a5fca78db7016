#!/usr/bin/env bash
# Runs an unpacked PowerPC package of the demo on this x86 machine under qemu-ppc:
#   scripts/ppc-run.sh PACKAGE_DIR [ARGS...]
# The program PACKAGE_DIR/veskarra starts from PACKAGE_DIR (where its data/ is) with ARGS,
# on the root that scripts/ppc-sysroot.sh builds (once; later runs find it cached): the C
# and C++ libraries of the cross compiler, and libX11, libxcb, libXext, libXau and alsa-lib
# built for PowerPC, as a PowerPC Linux system provides them. It sees only DISPLAY,
# XAUTHORITY, HOME, USER, LANG, LC_*, XDG_RUNTIME_DIR, AUDIODEV, SDL_* and ALSA_* of this
# environment. The exit status is the program's.
#
# One piece of the emulator's machine is added: the C library's sin and cos use
# floating-point status instructions that qemu's 32-bit processors reject, and a small
# library, preloaded, performs them (tests/support/powerpc_fpscr.cpp; built once into the
# cache beside the sysroot). Nothing of it is in the package.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: scripts/ppc-run.sh PACKAGE_DIR [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
package=$1
shift
[ -f "$package/veskarra" ] || { echo "ppc-run: $package/veskarra does not exist" >&2; exit 2; }

sysroot=$("$here/scripts/ppc-sysroot.sh")
root=$sysroot/root
source_file=$here/tests/support/powerpc_fpscr.cpp
fpscr=${XDG_CACHE_HOME:-$HOME/.cache}/veskarra/qemu-fpscr-$(sha1sum < "$source_file" | cut -c1-10).so
if [ ! -f "$fpscr" ]; then
  tmp=$(mktemp "$fpscr.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  powerpc-linux-gnu-g++ -O2 -shared -fPIC -o "$tmp" "$source_file"
  chmod 755 "$tmp"
  mv "$tmp" "$fpscr"
  trap - EXIT
fi

keep=()
while IFS= read -r name; do
  case $name in
    DISPLAY | XAUTHORITY | HOME | USER | LANG | LC_* | XDG_RUNTIME_DIR | AUDIODEV | SDL_* | ALSA_*)
      keep+=("$name=${!name}") ;;
  esac
done < <(compgen -e)
cd "$package"
exec env -i "${keep[@]}" qemu-ppc -L "$root" -E "LD_PRELOAD=$fpscr" ./veskarra "$@"
