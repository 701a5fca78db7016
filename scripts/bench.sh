#!/usr/bin/env bash
# Builds the demo and its benchmarks, then prints every figure of BENCHMARKS.md: start-up,
# the frame iteration of each scene, presentation beside the memcpy floor, the replayer and
# mixer against real time, instruction counts under callgrind, and peak resident memory
# (of the benchmark's run and of the real demo under Xvfb).
# Usage: scripts/bench.sh [--quick | --powerpc]
#   --quick    fewer repetitions, callgrind at 10 fps
#   --powerpc  only the instructions of every frame on 32-bit PowerPC (a G3 and a G4),
#              beside x86-64's: the same benchmark program built for both, each run whole
#              under qemu-user with the frame_counter plugin (bench/frame_counter.c), which
#              counts every instruction of every step of every frame (see powerpc_counts)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "$*" in
  "") ;;
  --quick) quick=1 ;;
  --powerpc) ;;
  *) echo "usage: scripts/bench.sh [--quick | --powerpc]" >&2; exit 2 ;;
esac
scripts/install-deps.sh

# PowerPC instruction counts. veskarra-bench-frames plays the whole demo at 60 fps from the
# packed assets and calls a marker before each step of a frame; the plugin counts the
# instructions between markers, per function too. The PowerPC build runs twice, on
# qemu-ppc's G3 (a 750: no AltiVec, every loop's plain form) and on its G4 (a 7450, whose
# AltiVec the frame-wide loops take); the x86-64 build, the same source, on qemu-x86_64.
# Both builds are linked statically, so the C library's functions are counted by name. The
# counts are exact: the same binaries give the same figures on every run. Every run must
# print the same digests of every frame and sound buffer (those of veskarra-bench digest).
powerpc_counts() {
  local out=build/bench/powerpc header
  scripts/configure.sh build
  cmake --build build -j"$(nproc)" --target veskarra-bench-frames veskarra-pack data > /dev/null
  scripts/configure.sh build-ppc-core
  cmake --build build-ppc-core -j"$(nproc)" --target veskarra-bench-frames > /dev/null
  header=$(bench/qemu_plugin_header.sh)
  mkdir -p "$out"
  cc -shared -fPIC -O2 -Wall -Wextra -I "$header" bench/frame_counter.c -o "$out/libframe_counter.so"
  build/tools/web/veskarra-pack data "$out/assets.pack"
  # Each run starts with an empty environment and the same arguments: the stack's place
  # depends on them, and with it the alignment of buffers on it and so a few instructions.
  counted() {   # counted NAME QEMU [QEMU OPTIONS...] PROGRAM (relative to $out)
    local name=$1 qemu
    qemu=$(command -v "$2")
    shift 2
    (cd "$out" && env -i "$qemu" -plugin "./libframe_counter.so,out=$name.counts,functions=on" \
       "$@" assets.pack "$name.frames" > "$name.digests")
  }
  local status=0 pids=() pid
  counted powerpc-g3 qemu-ppc -cpu 750 ../../../build-ppc-core/bench/veskarra-bench-frames &
  pids+=($!)
  counted powerpc-g4 qemu-ppc -cpu 7450 ../../../build-ppc-core/bench/veskarra-bench-frames &
  pids+=($!)
  counted x86-64 qemu-x86_64 ../veskarra-bench-frames || status=1
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  [ "$status" -eq 0 ] || { echo "bench.sh: a counted run failed" >&2; return 1; }
  echo "machine: $(nproc) cores; qemu $(qemu-ppc --version | head -n 1 | awk '{print $3}')"
  local run
  for run in powerpc-g3 powerpc-g4 x86-64; do
    echo "digests, $run: $(tr '\n' ' ' < "$out/$run.digests")"
    cmp -s "$out/$run.digests" "$out/x86-64.digests" ||
      { echo "bench.sh: $run drew or played other bits than x86-64" >&2; return 1; }
  done
  echo
  python3 bench/frame_counts.py "powerpc-g3=$out/powerpc-g3.counts,$out/powerpc-g3.frames" \
    "powerpc-g4=$out/powerpc-g4.counts,$out/powerpc-g4.frames" \
    "x86-64=$out/x86-64.counts,$out/x86-64.frames"
}
if [ "$*" = --powerpc ]; then
  powerpc_counts
  exit
fi

scripts/configure.sh build
cmake --build build -j"$(nproc)" --target veskarra veskarra-bench data > /dev/null
bench=build/bench/veskarra-bench
runs=5; count_fps=20
[ "$quick" = 1 ] && { runs=2; count_fps=10; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
$bench startup $((runs + 2))
echo
$bench scenes "$runs" 60
echo
$bench present 500
echo
$bench music "$runs"
echo

# Instruction counts: the whole demo at $count_fps fps with collection on only around each
# frame iteration, one dump per scene; then presentation, memcpy and ten seconds of music.
# The end-to-end helpers give the scratch folder and, below, the Xvfb display (removed
# and stopped on exit).
source tests/e2e/common.sh "$PWD/build/veskarra" "$PWD"
demo_pid=
trap 'set +e; [ -n "$demo_pid" ] && kill -KILL "$demo_pid" 2>/dev/null; cleanup' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$scratch/cg.out" \
  $bench count "$count_fps" > "$scratch/counts" 2> "$scratch/valgrind.log"
echo "instructions (callgrind, whole demo at $count_fps fps; per frame iteration without SDL)"
for dump in "$scratch"/cg.out.*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  total=$(sed -n 's/^totals: //p' "$dump")
  echo "$name $total"
done | awk -v counts="$scratch/counts" '
  BEGIN { while ((getline line < counts) > 0) { split(line, f, " ");
            if (f[1] == "scene") { order[++n] = f[2]; frames[f[2]] = f[3]; }
            if (f[1] == "frames") frames[f[2]] = f[3];
            if (f[1] == "seconds") seconds = f[3]; } }
  { total[$1] = $2 }
  END {
    printf "  %-10s %7s %14s\n", "scene", "frames", "instr/frame";
    for (i = 1; i <= n; i++) { s = order[i];
      printf "  %-10s %7d %14.0f\n", s, frames[s], total[s] / frames[s] }
    printf "  %-36s %14.0f\n", "swap_pixel_bytes + scale_2x", total["present_swapped"] / frames["present_swapped"];
    printf "  %-36s %14.0f\n", "scale_2x alone", total["present"] / frames["present"];
    printf "  %-36s %14.0f\n", "memcpy of 1228800 bytes", total["memcpy"] / frames["memcpy"];
    printf "  %-36s %14.0f\n", "music: per second of sound", total["music"] / seconds;
  }'
echo

# Peak resident memory of the real demo: a window under Xvfb with SDL's dummy audio
# driver, read from /proc after 8 seconds of frames (start-up allocates everything).
# Measured as the demo starts by default, and with SDL asked for its software renderer:
# by default the SDL 1.2 layer draws through OpenGL, which under Xvfb maps the software
# OpenGL driver and its compiler library, most of the figure.
demo_peak() {   # demo_peak LABEL [VAR=VALUE...]
  local label=$1; shift
  env "$@" SDL_AUDIODRIVER=dummy "$PWD/build/veskarra" -w > /dev/null 2>&1 &
  demo_pid=$!
  sleep 8
  if [ -r "/proc/$demo_pid/status" ]; then
    local hwm
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$demo_pid/status")
    awk -v k="$hwm" -v l="$label" 'BEGIN { printf "  %-44s %6.1f MiB\n", l, k / 1024 }'
  else
    echo "  $label: the demo did not keep running under Xvfb"
  fi
  # SIGKILL: SDL turns SIGTERM into a quit event, which the demo ignores.
  kill -KILL "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null || true; demo_pid=
}
if command -v Xvfb > /dev/null; then
  start_xvfb
  echo "peak resident memory of the demo (window under Xvfb, dummy audio)"
  demo_peak "as started"
  demo_peak "SDL software renderer (two SDL variables)" \
    SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software
fi
