#!/usr/bin/env bash
# The forge on a full disk (a small tmpfs): it fails with the system's reason, and every file
# it was to write is either complete or what was there before, never cut short; no
# temporary file is left. Mounting needs root: elsewhere the test is skipped with a message.
# Arguments: FORGE_BINARY
set -u
forge=$1
scratch=$(mktemp -d)
disk=$scratch/disk
cleanup() { umount "$disk" 2> /dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
source "$(dirname "$0")/../../../tests/support/script_test.sh"
mkdir "$disk"
if ! mount -t tmpfs -o size=300k tmpfs "$disk" 2> "$scratch/mount.err"; then
  echo "skipped: cannot mount a small tmpfs ($(cat "$scratch/mount.err"))"
  exit 0
fi
"$forge" "$scratch/ref" || fail "the reference run"
"$forge" --rects-table "$scratch/ref.cpp" || fail "the reference table"

# check NAME ARGS...: one run onto the full disk, over old files.
check() {
  local name=$1 status file replaced=0 kept=0
  shift
  "$forge" "$@" 2> "$scratch/err"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status"
  grep -q 'cannot write .*: No space left on device$' "$scratch/err" ||
    fail "$name: no reason given: $(cat "$scratch/err")"
  for file in "${files[@]}"; do
    if echo old | cmp -s - "$disk/$file"; then
      kept=$((kept + 1))
    else
      cmp -s "$disk/$file" "$reference/$file" || fail "$name: $file is cut short or wrong"
      replaced=$((replaced + 1))
    fi
  done
  [ "$kept" -gt 0 ] || fail "$name: the disk did not fill up"
  [ -z "$(find "$disk" -name '.veskarra-*')" ] || fail "$name: temporary files left"
  echo "ok: $name ($replaced replaced, $kept kept)"
}

mapfile -t files < <(ls "$scratch/ref")
for file in "${files[@]}"; do echo old > "$disk/$file"; done
reference=$scratch/ref
check data "$disk"
rm -f "$disk"/*
# The table on a disk with less room than it needs.
head -c 250000 /dev/zero > "$disk/filler"
echo old > "$disk/table.cpp"
cp "$scratch/ref.cpp" "$scratch/ref/table.cpp"
files=(table.cpp)
check rects_table --rects-table "$disk/table.cpp"
echo "all full-disk cases passed"
