#!/usr/bin/env bash
# Installs what the demo needs, builds the demo alone (build-demo/) and data/, and starts
# it in a window. Extra arguments go to the demo (without -w it would be full screen:
# build-demo/veskarra).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --demo-only
exec build-demo/veskarra -w "$@"
