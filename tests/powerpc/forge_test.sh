#!/usr/bin/env bash
# The forge as a PowerPC machine builds and runs it: the powerpc veskarra-forge under
# qemu-user writes a data/ and a rectangle table source byte for byte the x86 forge's.
# Floating point decides many of the pictures' pixels; a compiler that fuses multiplies
# and adds on one machine and not on the other would show here.
# Usage: forge_test.sh FORGE_QEMU SOURCE_DIR X86_FORGE
source "$(dirname "$0")/../e2e/common.sh" "$@"
x86=$3
[ -x "$x86" ] || fail "no native veskarra-forge at $x86 (build the native tree first)"

started=$(date +%s)
"$binary" "$scratch/powerpc" > "$scratch/powerpc.log" 2>&1 &
powerpc_pid=$!
"$x86" "$scratch/x86" > "$scratch/x86.log" 2>&1 || fail "x86 forge: $(cat "$scratch/x86.log")"
"$x86" --rects-table "$scratch/x86/rects_table.cpp" || fail "x86 forge, rectangle table"
wait "$powerpc_pid" || fail "powerpc forge: $(cat "$scratch/powerpc.log")"
"$binary" --rects-table "$scratch/powerpc/rects_table.cpp" || fail "powerpc forge, rectangle table"
echo "the powerpc forge ran $(( $(date +%s) - started )) s"

(cd "$scratch/x86" && ls) > "$scratch/x86.list"
(cd "$scratch/powerpc" && ls) > "$scratch/powerpc.list"
diff "$scratch/x86.list" "$scratch/powerpc.list" || fail "the two forges wrote different files"
pictures=$(grep -c '\.png$' "$scratch/x86.list")
[ "$pictures" -eq 15 ] && grep -qx gun.bare "$scratch/x86.list" &&
  grep -qx trevakul_4.mod "$scratch/x86.list" ||
  fail "the x86 forge wrote too little: $(tr '\n' ' ' < "$scratch/x86.list")"

differ=0
while read -r file; do
  cmp -s "$scratch/x86/$file" "$scratch/powerpc/$file" && continue
  differ=$((differ + 1))
  case $file in
    *.png)
      /usr/bin/compare -metric AE "$scratch/x86/$file" "$scratch/powerpc/$file" null: 2> "$scratch/ae"
      echo "$file differs: $(cat "$scratch/ae") pixels" ;;
    *) echo "$file differs" ;;
  esac
done < "$scratch/x86.list"
[ "$differ" -eq 0 ] || fail "$differ of the forged files differ between powerpc and x86"
echo "ok: the powerpc forge wrote the x86 forge's $(wc -l < "$scratch/x86.list") files byte for byte" \
     "($pictures picture files, the model, the module, the rectangle table)"
