# Sourced by the capture tool's script tests with their two arguments, CAPTURE_BINARY and
# SOURCE_DIR: sets capture and data, makes a scratch folder that goes at exit, works there.
set -u
capture=$1
data=$2/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/script_test.sh"
cd "$scratch"
# No temporary of the tool's left in the working folder.
no_temporaries() {
  local found
  found=$(find . -maxdepth 1 -name '.veskarra-*')
  [ -z "$found" ] || fail "$1: left behind: $found"
}
# The run just made failed: status 1, with PATTERN (grep) in its standard error, err.txt.
failed_saying() {   # failed_saying STATUS LABEL PATTERN
  [ "$1" -eq 1 ] && grep -q -- "$3" err.txt || fail "$2: status $1: $(cat err.txt)"
}
