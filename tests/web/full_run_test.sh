#!/usr/bin/env bash
# The whole demo as wasm under node against the native run, at 60 frames a second, from
# the same packed assets: every sound buffer, every frame's clock, music position and
# picture must be the same bits. The demo draws its random numbers from its own generator
# (base/random.h) and the wasm program carries its own maths library, so nothing of the
# browser's enters a frame; a frame that differs is a fault, and the frames that differ
# are listed by music order with the first pixel that differs.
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

python3 - "$work/native.txt" "$work/wasm.txt" "$work/differ.list" <<'PY' || status=1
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
with open(sys.argv[3], "w") as out:
    out.write("".join(f"{ks[0]}\n" for ks in orders.values()))
sys.exit(1 if differ else status)
PY
status=${status:-0}

# Where the first differing frame of each order differs: both runs again, dumping them.
if [ -s "$work/differ.list" ]; then
  mkdir -p "$work/native" "$work/wasm"
  "$native_build/tests/web/run_digest" "$packed" 60 "$work/n2.txt" "$work/differ.list" "$work/native" > /dev/null &&
    node "$wasm_js" "$packed" 60 "$work/w2.txt" "$work/differ.list" "$work/wasm" > /dev/null &&
    python3 - "$work" <<'PY'
import os, struct, sys
work = sys.argv[1]
for name in sorted(os.listdir(f"{work}/native"), key=lambda n: int(n.split(".")[0])):
    a = open(f"{work}/native/{name}", "rb").read()
    b = open(f"{work}/wasm/{name}", "rb").read()
    diffs = [k for k in range(0, len(a), 4) if a[k:k + 4] != b[k:k + 4]]
    if diffs:
        k = diffs[0]
        x, y = (k // 4) % 320, (k // 4) // 320
        na, wa = struct.unpack_from("<I", a, k)[0], struct.unpack_from("<I", b, k)[0]
        print(f"  frame {name[:-4]}: {len(diffs)} pixels differ, first at ({x}, {y}): "
              f"native {na:08x}, wasm {wa:08x}")
PY
fi
exit "$status"
