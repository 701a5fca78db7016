#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs, only those missing, so a warm machine
# pays nothing. Usage: scripts/install-deps.sh [run]
#   run     what the demo and its data generator need to be built (scripts/run.sh)
#   (none)  everything: every build, test suite, benchmark, the web page and the release
set -euo pipefail
case ${1:-all} in
  run | all) ;;
  *) echo "usage: scripts/install-deps.sh [run]" >&2; exit 2 ;;
esac
# The demo and its data generator.
packages=(g++ cmake make pkg-config libsdl1.2-compat-dev libpng-dev libx11-dev)
if [ "${1:-all}" = all ]; then
  packages+=(googletest libgtest-dev libbenchmark-dev python3)   # unit tests, benchmarks
  packages+=(xvfb xauth xdotool imagemagick openbox x11-utils libxfixes-dev strace procps iproute2)   # the program under X
  packages+=(g++-powerpc-linux-gnu qemu-user xz-utils)   # PowerPC; xz for qemu's source (bench)
  # The emulated Power Mac: qemu's system emulator (seabios brings its VGA ROM) and the
  # kernel's source and build tools.
  packages+=(qemu-system-ppc seabios linux-source-6.1 flex bison bc)
  packages+=(emscripten chromium zip unzip)   # the web page
  packages+=(ffmpeg)   # videos
  packages+=(clang libclang-rt-14-dev clang-format valgrind)   # sanitizers, fuzzing, style
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
