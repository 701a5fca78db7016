#!/usr/bin/env bash
# Usage: scripts/test.sh [SUITE...]   (native powerpc web sanitize fuzz tsan release format; all by default)
# Builds and runs every test: unit tests, forge checks and end-to-end tests of the real
# binary under Xvfb (x86), then the portable core's tests cross-built for 32-bit big-endian
# PowerPC and run under qemu-ppc, then the web page (the core as wasm under node, the page
# in headless Chromium); then the unit tests and the bad-data end-to-end test
# with AddressSanitizer and UndefinedBehaviorSanitizer, and each libFuzzer target for a
# bounded time (FUZZ_SECONDS, 20 by default; fuzz/README.md has the longer runs), and the
# fast-forward against the audio thread with ThreadSanitizer; then the release package
# made by scripts/release.sh, unpacked and started as a stranger would, and its PowerPC
# package on an emulated Power Mac; last, that every C++ file is in the house style.
set -uo pipefail
cd "$(dirname "$0")/.."
suites="native powerpc web sanitize fuzz tsan release format"
for name in "$@"; do
  [[ " $suites " == *" $name "* ]] || { echo "test.sh: no suite named '$name' (suites: $suites)" >&2; exit 2; }
done
scripts/install-deps.sh || exit 1
jobs=$(nproc)
passed=0
failed=0
only=" $* "   # suites named on the command line, or all when none is
wanted() { [ "$only" = "  " ] || [[ "$only" == *" $1 "* ]]; }
suite() {   # suite NAME COMMAND...: runs one suite and counts it
  local name=$1; shift
  wanted "$name" || return 0
  local began=$SECONDS
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1)); echo "=== $name passed in $((SECONDS - began)) s"
  else
    failed=$((failed + 1)); echo "=== $name FAILED after $((SECONDS - began)) s"
  fi
}

# Configures the build folder $1 as scripts/configure.sh does (with the sysroot $2 for
# build-ppc), builds it and runs its tests.
build_and_test() {
  local dir=$1
  scripts/configure.sh "$@" &&
    cmake --build "$dir" -j"$jobs" &&
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# The PowerPC sysroot takes minutes on a new machine, much of them in configure scripts that
# keep one core busy: it is built beside the native suite, and the powerpc suite waits for it.
# So is the emulated Power Mac's kernel, which the release suite waits for. Both stop with
# this script (scripts/ppc-cache.sh).
test_tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$test_tmp"' EXIT
if wanted powerpc || wanted release; then
  scripts/ppc-sysroot.sh > "$test_tmp/sysroot" 2> "$test_tmp/sysroot.log" &
  sysroot_job=$!
fi
if wanted release; then
  nice scripts/ppc-kernel.sh > "$test_tmp/kernel" 2> "$test_tmp/kernel.log" &
  kernel_job=$!
fi
# background_result NAME JOB: waits for a background build (once), shows its log once, and
# returns its status.
declare -A background_status
background_result() {
  if [ -z "${background_status[$1]:-}" ]; then
    local status=0
    wait "$2" || status=$?
    background_status[$1]=$status
    cat "$test_tmp/$1.log"
  fi
  return "${background_status[$1]}"
}

native() { build_and_test build; }
powerpc() {
  # The full run compares its hashes with the native build's (run first), whose data/,
  # decoded pictures and offline audio the whole program's runs under qemu-ppc are held
  # to. SDL, libpng and zlib, the X11 and ALSA libraries and the root the programs run on
  # under qemu come from the cached sysroot (built once, in minutes).
  local sysroot
  background_result sysroot "$sysroot_job" || return 1
  sysroot=$(cat "$test_tmp/sysroot") &&
    build_and_test build-ppc "$sysroot"
}

# AddressSanitizer + UndefinedBehaviorSanitizer: every unit test, then the real binary on
# broken data files, then one whole capture run.
sanitize() {
  build_and_test build-asan &&
    sanitize_bad_data &&
    sanitize_capture
}
# The bad-data tests with the sanitized binary, the three files' tests side by side. Leak
# detection is off for the real binary: SDL and the X libraries keep memory to the end.
sanitize_bad_data() {
  local kind pids=() status=0 pid
  for kind in pictures model module; do
    BAD_DATA_SLOW=3 ASAN_OPTIONS=detect_leaks=0 \
      bash tests/e2e/bad_${kind}_test.sh build-asan/veskarra "$PWD" > "build-asan/bad_$kind.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  for kind in pictures model module; do
    grep -v '^ok: ' "build-asan/bad_$kind.log"
  done
  return "$status"
}
sanitize_capture() {
  local out
  out=$(mktemp -d) || return 1
  # Leak detection stays on: the capture's frame loop may keep only start-up's memory.
  mkdir -p "$out/frames" &&
    build-asan/tools/capture/veskarra-capture --data "$PWD/data" --scale 1 --fps 2 --quiet \
      --wav "$out/music.wav" --frames "$out/frames" > "$out/log" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || cat "$out/log"
  rm -rf "$out"
  return "$status"
}

# libFuzzer targets built with clang; new inputs go to a scratch corpus, the committed
# seeds are only read. A crash, a sanitizer report, a leak or a timeout fails the suite,
# and the input that caused it is kept in build-fuzz/artifacts/ (named TARGET-crash-...,
# TARGET-leak-..., TARGET-timeout-...), whose paths are printed.
fuzz() {
  scripts/configure.sh build-fuzz &&
    cmake --build build-fuzz -j"$jobs" --target fuzz_picture fuzz_module fuzz_model || return 1
  local scratch target status=0 artifacts=$PWD/build-fuzz/artifacts found
  scratch=$(mktemp -d) || return 1
  mkdir -p "$artifacts" || return 1
  for target in picture module model; do
    mkdir -p "$scratch/$target"
    build-fuzz/fuzz/fuzz_$target -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$scratch/$target" "fuzz/corpus/$target" \
      > "$scratch/$target.log" 2>&1
    if [ $? -ne 0 ]; then
      status=1
      tail -n 60 "$scratch/$target.log"
      cp "$scratch/$target.log" "$artifacts/$target.log"
      echo "fuzz_$target failed; its log: $artifacts/$target.log"
    fi
    found=$(grep -o "Test unit written to .*" "$scratch/$target.log" | sed 's/^Test unit written to //')
    [ -z "$found" ] || echo "fuzz_$target input kept: $found"
    echo "fuzz_$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$target.log" | tail -n 1)"
  done
  rm -rf "$scratch"
  return "$status"
}

# The web page: the core's tests and a whole run as wasm under node (the run compared with
# the native build's), then the page in headless Chromium.
web() {
  scripts/web.sh --build-only && (cd tests/web && npm ci --no-audit --no-fund) &&
    NODE_PATH=/usr/share/nodejs cmake --build build-web -j"$jobs" &&
    (cd build-web && ctest --output-on-failure -j"$jobs")
}

# ThreadSanitizer: the real binary with Space held for some seconds while the audio thread
# plays (the main thread's fast-forward steps and the callback drive the same player), then
# Escape. Uses the data/ the native build forged.
tsan() {
  scripts/configure.sh build-tsan &&
    cmake --build build-tsan -j"$jobs" --target veskarra &&
    { [ -f data/trevakul_4.mod ] || cmake --build build-tsan -j"$jobs" --target data; } &&
    bash tests/e2e/tsan_fast_forward.sh build-tsan/veskarra "$PWD" disk "${TSAN_SECONDS:-8}"
}

# The release: scripts/release.sh, then the package unpacked and started as a stranger would,
# both Linux packages on the machine's display and sound libraries (PowerPC under qemu), and
# the PowerPC package on the emulated Power Mac. The Power Mac's runs take their own core
# for about two minutes and keep their own clock: they go on beside the other two tests,
# and their report follows theirs.
release() {
  local capture=build-release/tools/capture/veskarra-capture mac status=0
  background_result sysroot "$sysroot_job" && background_result kernel "$kernel_job" &&
    scripts/release.sh --allow-dirty || return 1
  bash tests/powerpc/power_mac_test.sh "$PWD" "$capture" > "$test_tmp/power_mac.log" 2>&1 &
  mac=$!
  bash tests/release/release_test.sh "$PWD" "$capture" &&
    bash tests/release/machine_stack_test.sh "$PWD" "$capture" || status=1
  wait "$mac" || status=1
  cat "$test_tmp/power_mac.log"
  return "$status"
}

# The house style: every C++ source as clang-format writes it with .clang-format. The
# generated rectangle table is the forge's output and is left as the forge writes it.
format() {
  local files f status=0
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
  else
    files=$(find src tools tests bench fuzz -name '*.cpp' -o -name '*.h')
  fi
  for f in $files; do
    [ "$f" = src/fx/mosaic_rects_table.cpp ] && continue
    clang-format --dry-run --Werror "$f" > /dev/null 2>&1 || { echo "not in the house style: $f"; status=1; }
  done
  [ "$status" -eq 0 ] || echo "clang-format -i FILE... writes the house style"
  return "$status"
}

suite native native
suite powerpc powerpc
suite web web
suite sanitize sanitize
suite fuzz fuzz
suite tsan tsan
suite release release
suite format format
echo "suites: $passed passed, $failed failed, in $SECONDS s"
[ "$failed" -eq 0 ]
