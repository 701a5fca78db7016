#!/usr/bin/env bash
# Runs PowerPC code of the project on this x86 machine under qemu-ppc: the one way every
# script and test starts a PowerPC program.
#   scripts/ppc-run.sh [--root DIR] [--cpu MODEL] PACKAGE_DIR [ARGS...]
#       an unpacked package: PACKAGE_DIR/veskarra, started from PACKAGE_DIR (where its
#       data/ is) with ARGS
#   scripts/ppc-run.sh [--root DIR] [--cpu MODEL] PROGRAM [ARGS...]
#       a PowerPC program file (a build's veskarra, forge or test), started from the current
#       folder with ARGS
# --cpu (or qemu's own spelling, -cpu) names the processor qemu emulates (750 for a G3,
# 7450 for a G4); qemu's default is a G3.
# The program runs on the root DIR, by default the sysroot's root/, which
# scripts/ppc-sysroot.sh builds once (later runs find it cached): the C and C++ libraries
# of the cross compiler, and libX11, libxcb, libXext, libXau and alsa-lib built for
# PowerPC, with their data and the system's own /etc, as a PowerPC Linux system provides
# them. A core-only build, which has no sysroot, gives the cross compiler's own libraries
# (--root /usr/powerpc-linux-gnu).
#
# It sees only what a PowerPC session would give it of this environment: DISPLAY,
# XAUTHORITY, HOME, USER, LOGNAME, LANG, LC_*, TZ, TMPDIR, XDG_RUNTIME_DIR, XDG_CONFIG_HOME,
# AUDIODEV, SDL_* and ALSA_*, and the project's own test settings, VESKARRA_* and GTEST_*;
# nothing else
# (no PATH, no LD_* of this x86 machine, nothing for qemu itself). The exit status is the
# program's.
#
# One piece of the emulator's machine is added: the C library's sin and cos use
# floating-point status instructions that qemu's 32-bit processors reject, and a small
# library, preloaded, performs them (tests/support/powerpc_fpscr.cpp, built here once into
# the cache and shared by every run; scripts/ppc-machine.sh puts the same file into its
# guest). Nothing of it is in the package.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/ppc-cache.sh"
usage() {
  echo "usage: scripts/ppc-run.sh [--root DIR] [--cpu MODEL] PACKAGE_DIR|PROGRAM [ARGS...]" >&2
  exit 2
}

root=
cpu=()
while [ $# -ge 2 ]; do
  case $1 in
    --root) root=$2 ;;
    --cpu | -cpu) cpu=(-cpu "$2") ;;
    *) break ;;
  esac
  shift 2
done
[ $# -ge 1 ] || usage
target=$1
shift
if [ -d "$target" ]; then
  [ -f "$target/veskarra" ] || { echo "ppc-run: $target/veskarra does not exist" >&2; exit 2; }
  folder=$target
  program=./veskarra
elif [ -f "$target" ]; then
  folder=.
  program=$target
  # A path without a folder, or one that begins with "-", is made plain to qemu.
  [[ $program == */* && $program != -* ]] || program=./$program
else
  echo "ppc-run: $target is neither a package folder nor a program" >&2
  exit 2
fi
[ -n "$root" ] || root=$("$scripts/ppc-sysroot.sh")/root
[ -f "$root/lib/ld.so.1" ] || { echo "ppc-run: $root holds no PowerPC C library" >&2; exit 2; }
fpscr=$("$scripts/ppc-fpscr.sh")

keep=()
while IFS= read -r name; do
  case $name in
    DISPLAY | XAUTHORITY | HOME | USER | LOGNAME | LANG | LC_* | TZ | TMPDIR | XDG_RUNTIME_DIR | \
    XDG_CONFIG_HOME | \
    AUDIODEV | SDL_* | ALSA_* | VESKARRA_* | GTEST_*)
      keep+=("$name=${!name}") ;;
  esac
done < <(compgen -e)
qemu=$(command -v qemu-ppc) || { echo "ppc-run: qemu-ppc is not installed" >&2; exit 2; }
cd -- "$folder"
exec env -i "${keep[@]}" "$qemu" "${cpu[@]}" -L "$root" -E "LD_PRELOAD=$fpscr" "$program" "$@"
