#!/usr/bin/env bash
# Runs an unpacked PowerPC package of the demo on an emulated Power Mac: a real 32-bit
# PowerPC kernel on qemu-system-ppc (machine mac99), its framebuffer, its ADB keyboard and
# an ES1370 sound card.
#   scripts/ppc-machine.sh [OPTIONS] PACKAGE_DIR [ARGS...]
#     --sound OUT.wav      the card's output, as qemu hears it (16-bit stereo, 44100 Hz)
#     --screens DIR        the guest's screen as PNG files, one each second of the guest's
#                          time: DIR/screen-NNNNNN.png, NNNNNN the milliseconds since the
#                          program started (the first at 000000)
#     --key SECONDS:KEY    presses KEY (a name of qemu's sendkey: esc, spc, ...) on the
#                          keyboard that many seconds of the guest's time after the start
#     --stop-after SECONDS sends the program SIGTERM then (it ends after its frame, 143)
#     --display WxHxDEPTH  the framebuffer's mode (640x480x32 by default), or "none": a
#                          machine without a framebuffer
#     --env NAME=VALUE     an entry of the program's environment
#     --log FILE           what the machine did and its console, with the host's times
# The guest boots the kernel that scripts/ppc-kernel.sh builds (once; later runs find it
# cached) with an initramfs of the root a PowerPC system provides (the sysroot's root/,
# scripts/ppc-sysroot.sh), the machine's own files (scripts/ppc-machine/: its /init, users,
# ALSA configuration) and the package, in the home folder of the user "demo" (groups audio
# and video). There /init starts `./veskarra ARGS` from the package's folder once, as
# "demo" logged in on the console's first virtual terminal, and powers the machine off when
# it ends. The program's standard output and error are this script's, and so is its exit
# status; 125 when the machine could not run it, 2 for a wrong command line.
#
# The guest's clock follows the instructions it runs, not the host's (qemu's -icount with
# sleep off): the sound is never late and screens and keys come at the same guest times on
# a busy host as on an idle one; the guest runs about as fast as real time on a 2-core
# machine of 2024, or slower. The guest has no network; nothing leaves this machine.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/ppc-cache.sh"
python3 "$scripts/ppc-machine/machine.py" --check "$@" || exit
command -v qemu-system-ppc > /dev/null ||
  { echo "ppc-machine: qemu-system-ppc is not installed (scripts/install-deps.sh)" >&2; exit 2; }

kernel=$("$scripts/ppc-kernel.sh")
root=$("$scripts/ppc-sysroot.sh")/root
fpscr=$("$scripts/ppc-fpscr.sh")
# The guest's /init, built once per version of its source.
cache=$(veskarra_cache_dir)
init=$cache/ppc-machine-init-$(sha1sum < "$scripts/ppc-machine/init.c" | cut -c1-10)
if [ ! -f "$init" ]; then
  tmp=$(mktemp "$init.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  powerpc-linux-gnu-gcc -std=gnu11 -O2 -Wall -Wextra -Werror -static -s -o "$tmp" \
    "$scripts/ppc-machine/init.c"
  mv "$tmp" "$init"
  trap - EXIT
fi
exec python3 "$scripts/ppc-machine/machine.py" "$kernel" "$root" "$init" "$fpscr" \
  "$scripts/ppc-machine" "$@"
