#!/usr/bin/env bash
# Where the forge's --rects-table goes: "-" and the names of open files (/dev/stdout,
# /dev/fd/N) write to that file, a link is followed and stays a link, a replaced file keeps
# its mode; no file named "-" and nothing in /dev is ever made; the program's own file is
# never written over; a data folder that cannot be made is named with the reason.
# Arguments: FORGE_BINARY
set -u
forge=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../../../tests/support/script_test.sh"
helpers=$(cd "$(dirname "$0")/../../output/tests" && pwd)
cd "$scratch"
source "$helpers/output_cases.sh"
mkdir sub
"$forge" --rects-table reference.cpp || fail "reference run"

#   name            | setup                          | name given      | holds       | link
cases=(
  "standard output  | :                              | -               | stdout.cpp  | -"
  "/dev/fd/3        | :                              | /dev/fd/3       | fd3.cpp     | -"
  "/dev/stdout      | :                              | /dev/stdout     | stdout.cpp  | -"
  "link             | ln -s sub/table.cpp link.cpp   | link.cpp        | sub/table.cpp | link.cpp"
  "read-only file   | echo old > ro.cpp; chmod 444 ro.cpp | ro.cpp     | ro.cpp      | -"
)
for row in "${cases[@]}"; do
  read_name_case "$row"
  [ "${run[0]:-}" = skip ] && continue
  eval "$setup"
  "${run[@]}" "$forge" --rects-table "$given" > stdout.cpp 3> fd3.cpp 2> err.txt || fail "$name: $(cat err.txt)"
  check_name_case reference.cpp
  [ ! -e ./- ] || fail "$name: a file named - was written"
  [ -z "$(find . -name '.veskarra-*')" ] || fail "$name: temporary files left"
  rm -f stdout.cpp fd3.cpp
  echo "ok: $name"
done
[ "$(stat -c %a ro.cpp)" = 444 ] || fail "the read-only file became $(stat -c %a ro.cpp)"

# The program's own file, through a link or a hard link, is never written over: status 2
# before anything is written.
cp "$forge" forge_copy
ln -s forge_copy forge_link
mkdir own
ln forge_copy own/gun.bare
for args in "--rects-table forge_link" "own"; do
  # shellcheck disable=SC2086
  ./forge_copy $args > /dev/null 2> err.txt
  status=$?
  [ "$status" -eq 2 ] && grep -q 'would overwrite the program itself' err.txt ||
    fail "$args: status $status: $(cat err.txt)"
  cmp -s forge_copy "$forge" || fail "$args: the program was written over"
  [ "$(ls own)" = gun.bare ] || fail "$args: wrote $(ls own)"
  echo "ok: $args: refused, the program kept"
done
# A data folder that cannot be made: the folder that failed and why, before any file.
touch afile
cases=("afile/data | cannot create the folder afile: Not a directory")
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
  mkdir -m 755 locked
  chmod 755 "$scratch"
  cases+=("locked/new/data | cannot create the folder locked/new: Permission denied")
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  echo "skipped: a folder an ordinary user may not write needs root and setpriv"
  as_user=()
fi
for row in "${cases[@]}"; do
  IFS='|' read -r dir message <<< "$row"
  dir=$(echo $dir) message=$(echo $message)
  runner=()
  [[ "$dir" == locked/* ]] && runner=("${as_user[@]}")
  "${runner[@]}" "$forge" "$dir" 2> err.txt
  status=$?
  [ "$status" -eq 1 ] && [ "$(cat err.txt)" = "veskarra-forge: $message" ] ||
    fail "$dir: status $status: $(cat err.txt)"
  echo "ok: $dir: $message"
done
echo "all forge output cases passed"
