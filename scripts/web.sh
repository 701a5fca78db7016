#!/usr/bin/env bash
# Builds the demo's web page into build-web/site (the page, its program as wasm and the
# packed assets) and serves that folder on 127.0.0.1, printing the address to open. Also
# puts the same page together as one self-contained file, build-web/single/index.html,
# which opens from disk as well (the release's web zip holds it).
#   scripts/web.sh [--build-only] [PORT]      (PORT 8000 by default)
# The native build (build/) makes data/ and packs it: the pixel words the page gets are
# the Linux loader's own.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
port=${1:-8000}
scripts/install-deps.sh
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

scripts/configure.sh build
cmake --build build -j"$jobs" --target data veskarra-pack run_digest veskarra-capture
scripts/configure.sh build-web
cmake --build build-web -j"$jobs" --target veskarra_web

site=build-web/site
mkdir -p "$site"
build/tools/web/veskarra-pack data build-web/veskarra.pack
gzip -9 -n -c build-web/veskarra.pack > "$site/veskarra.pack.gz"
cp web/index.html web/*.js web/page.css build-web/veskarra.js build-web/veskarra.wasm "$site/"
# The wasm build's full-run test starts from the same packed assets.
mkdir -p build-web/full_run
cp build-web/veskarra.pack build-web/full_run/packed.bin
echo "page: $site, $(cat "$site"/* | wc -c) bytes"
mkdir -p build-web/single
python3 tools/web/single_page.py "$site" build-web/single/index.html
echo "self-contained page: build-web/single/index.html, $(wc -c < build-web/single/index.html) bytes"

[ "$build_only" -eq 1 ] && exit 0
echo "Veskarra is served at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
