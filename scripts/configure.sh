#!/usr/bin/env bash
# Configures one build folder with the one configuration it has, whichever script builds
# it: every script that builds calls this rather than cmake -S itself, so a folder never
# changes its options with the script that last touched it.
# Usage: scripts/configure.sh FOLDER [SYSROOT]
#   build          the demo, tools, tests, benchmarks and the end-to-end tests
#   build-demo     only the demo and the forge for data/ (scripts/run.sh)
#   build-release  the release's programs, finding their libraries in $ORIGIN/lib
#   build-asan     AddressSanitizer + UndefinedBehaviorSanitizer
#   build-tsan     ThreadSanitizer
#   build-fuzz     the libFuzzer targets, with clang
#   build-web      the core and the page as wasm (emscripten), tested under node
#   build-ppc      32-bit big-endian PowerPC against SYSROOT (scripts/ppc-sysroot.sh)
#   build-ppc-core 32-bit big-endian PowerPC without a sysroot: the portable core, its tests
#                  (the full run held to build/'s) and the benchmark counted under qemu
#                  (scripts/bench.sh --powerpc)
#   build-release-ppc  the release's PowerPC program (only the demo) against SYSROOT
# The build type is RelWithDebInfo except for the page (Release).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-}
native=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
case $folder in
  build) cmake -S . -B build "${native[@]}" -DVESKARRA_E2E=ON ;;
  build-demo) cmake -S . -B build-demo "${native[@]}" -DVESKARRA_DEMO_ONLY=ON ;;
  # A run path of $ORIGIN/lib written as DT_RPATH rather than DT_RUNPATH: the loader then
  # also searches it for libraries that other libraries load, SDL 1.2's dlopen of SDL2
  # included, not only for the program's own.
  build-release)
    cmake -S . -B build-release "${native[@]}" \
      -DCMAKE_BUILD_RPATH='$ORIGIN/lib' -DCMAKE_EXE_LINKER_FLAGS=-Wl,--disable-new-dtags ;;
  build-asan) cmake -S . -B build-asan "${native[@]}" -DVESKARRA_SANITIZE=address,undefined ;;
  build-tsan) cmake -S . -B build-tsan "${native[@]}" -DVESKARRA_SANITIZE=thread ;;
  build-fuzz)
    CC=clang CXX=clang++ cmake -S . -B build-fuzz "${native[@]}" -DVESKARRA_FUZZ=ON \
      -DVESKARRA_SANITIZE=address,undefined ;;
  # The wasm tests run under the machine's node as it is (the toolchain's default adds
  # options this node no longer has).
  build-web)
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVESKARRA_CORE_ONLY=ON \
      -DVESKARRA_NATIVE_BUILD="$PWD/build" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" ;;
  # The full run compares its hashes with the native build's, whose data/, decoded
  # pictures and offline audio the runs under qemu-ppc are held to.
  build-ppc)
    [ -n "${2:-}" ] || { echo "usage: scripts/configure.sh build-ppc SYSROOT" >&2; exit 2; }
    cmake -S . -B build-ppc "${native[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake \
      -DVESKARRA_FULL_RUN_DIR="$PWD/build/full_run" -DVESKARRA_PPC_SYSROOT="$2" \
      -DVESKARRA_NATIVE_BUILD="$PWD/build" ;;
  build-ppc-core)
    cmake -S . -B build-ppc-core "${native[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake \
      -DVESKARRA_FULL_RUN_DIR="$PWD/build/full_run" -DVESKARRA_NATIVE_BUILD="$PWD/build" ;;
  build-release-ppc)
    [ -n "${2:-}" ] || { echo "usage: scripts/configure.sh build-release-ppc SYSROOT" >&2; exit 2; }
    cmake -S . -B build-release-ppc "${native[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake \
      -DVESKARRA_DEMO_ONLY=ON -DVESKARRA_PPC_SYSROOT="$2" ;;
  *)
    echo "usage: scripts/configure.sh FOLDER [SYSROOT]   (build build-demo build-release" \
      "build-asan build-tsan build-fuzz build-web build-ppc build-ppc-core build-release-ppc)" >&2
    exit 2 ;;
esac > /dev/null
