#!/usr/bin/env bash
# Prints the path of the test machine's floating-point helper for PowerPC programs under
# qemu (tests/support/powerpc_fpscr.cpp: the C library's sin and cos use status
# instructions that qemu's 32-bit processors reject; preloaded, it performs them). It is
# built once per version of its source into the cache, and shared by every run:
# scripts/ppc-run.sh preloads it, scripts/ppc-machine.sh puts it into its guest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/ppc-cache.sh"
source_file=$here/tests/support/powerpc_fpscr.cpp
cache=$(veskarra_cache_dir)
fpscr=$cache/qemu-fpscr-$(sha1sum < "$source_file" | cut -c1-10).so
if [ ! -f "$fpscr" ]; then
  mkdir -p "$cache"
  tmp=$(mktemp "$fpscr.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  powerpc-linux-gnu-g++ -O2 -shared -fPIC -o "$tmp" "$source_file"
  chmod 755 "$tmp"
  mv "$tmp" "$fpscr"
fi
echo "$fpscr"
