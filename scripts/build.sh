#!/usr/bin/env bash
# Builds into build/ the demo, its tools, its tests and benchmarks, and data/ through the
# forge. With --demo-only: into build-demo/, only the demo and the forge for data/, after
# installing only the packages those need (scripts/run.sh).
# Usage: scripts/build.sh [--demo-only]
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  --demo-only)
    scripts/install-deps.sh run
    scripts/configure.sh build-demo
    cmake --build build-demo -j"$(nproc)" --target veskarra data ;;
  "")
    scripts/install-deps.sh
    scripts/configure.sh build
    cmake --build build -j"$(nproc)" ;;
  *) echo "usage: scripts/build.sh [--demo-only]" >&2; exit 2 ;;
esac
