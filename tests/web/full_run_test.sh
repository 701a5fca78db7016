#!/usr/bin/env bash
# The whole demo as wasm under node against the native run, at 60 frames a second, from
# the same packed assets: every sound buffer, every frame's clock and music position must
# be the same; frames whose pictures differ are listed (the wasm C library's sinf and cosf
# round differently from the native one's in some last bits, which moves some edges).
# Usage: full_run_test.sh NATIVE_BUILD WASM_RUN_DIGEST_JS PACKED
set -uo pipefail
native_build=$1 wasm_js=$2 packed=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$native_build/tests/web/run_digest" "$packed" 60 "$work/native.txt" > "$work/native.sum" &
native_pid=$!
node "$wasm_js" "$packed" 60 "$work/wasm.txt" > "$work/wasm.sum" || { echo "wasm run failed"; exit 1; }
wait "$native_pid" || { echo "native run failed"; exit 1; }
echo "native: $(tr '\n' ' ' < "$work/native.sum")"
echo "wasm:   $(tr '\n' ' ' < "$work/wasm.sum")"

python3 - "$work/native.txt" "$work/wasm.txt" <<'PY'
import sys
def read(path):
    frames, buffers = [], []
    for line in open(path):
        f = line.split()
        (frames if f[0] == "frame" else buffers).append(f[1:])
    return frames, buffers
nf, nb = read(sys.argv[1])
wf, wb = read(sys.argv[2])
status = 0
if nb != wb:
    bad = [i for i in range(min(len(nb), len(wb))) if nb[i] != wb[i]]
    print(f"sound differs: {len(nb)} native buffers, {len(wb)} wasm, first difference at {bad[:1]}")
    status = 1
if [f[:3] for f in nf] != [f[:3] for f in wf]:
    print(f"frame clocks or music positions differ ({len(nf)} native frames, {len(wf)} wasm)")
    status = 1
differ = [f for f, g in zip(nf, wf) if f[3] != g[3]]
print(f"{len(nb)} sound buffers identical: {'yes' if nb == wb else 'no'}; "
      f"{len(nf)} frames, {len(differ)} with other pixels")
orders = {}
for f in differ:
    orders.setdefault(int(f[2]) // 100, []).append(int(f[0]))
for order, ks in sorted(orders.items()):
    print(f"  order {order}: {len(ks)} frames, {ks[0]}..{ks[-1]}")
sys.exit(status)
PY
