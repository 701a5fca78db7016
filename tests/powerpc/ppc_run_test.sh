#!/usr/bin/env bash
# scripts/ppc-run.sh, the one launcher of PowerPC programs under qemu-ppc:
#   - the forms it is given a program in reach the program: a package folder whose name
#     begins with "-", a run without HOME, a program file named without a folder (each
#     program finds no pictures: its exact message and status 1);
#   - a sysroot build it starts stops with it, and leaves the cache as it was: the runner's
#     process group stopped (timeout, Ctrl-C) or killed (timeout -s KILL), or the runner
#     alone killed. The build's first step is a stand-in apt-get that waits.
# Usage: ppc_run_test.sh VESKARRA SOURCE_DIR ROOT   (ROOT: the sysroot's root/)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/common.sh" "$@"
root=$3
run=$source_dir/scripts/ppc-run.sh

package=$scratch/-pkg
mkdir -p "$package/data"
cp "$binary" "$package/veskarra"

expect_missing_picture() {   # expect_missing_picture CASE STATUS: the program's own failure
  local line="veskarra: cannot load data/circle32.png: No such file or directory"
  [ "$2" = 1 ] && [ "$(cat "$scratch/out")" = "Couldn't open pic: circle32.png" ] &&
    [ "$(cat "$scratch/err")" = "$line" ] ||
    fail "$1: status $2, stdout '$(cat "$scratch/out")', stderr '$(cat "$scratch/err")'"
  echo "ok: $1 reaches the program"
}
launch_cases=(
  "a package folder named -pkg|$scratch|$run --root $root -pkg"
  "a package folder without HOME|$scratch|env -u HOME $run --root $root $package"
  "a program named without a folder|$package|$run --root $root veskarra"
)
for row in "${launch_cases[@]}"; do
  IFS='|' read -r name folder command <<< "$row"
  (cd "$folder" && $command) > "$scratch/out" 2> "$scratch/err"
  expect_missing_picture "$name" $?
done

# The sysroot build, started by the runner in an empty cache: its stand-in apt-get says
# where it runs and waits, as a long build step would.
stubs=$scratch/stubs
mkdir -p "$stubs"
sysroot_script=$source_dir/scripts/ppc-sysroot.sh
versions=$(sed -n 's/^sdl_version=//p; s/^alsa_version=//p' "$sysroot_script" | tr '\n' ' ')
cat > "$stubs/apt-cache" <<EOF
#!/bin/sh
printf 'Version: %s\n' $versions
EOF
cat > "$stubs/apt-get" <<EOF
#!/bin/sh
echo \$\$ >> "$scratch/steps"
exec sleep 600
EOF
chmod +x "$stubs/apt-cache" "$stubs/apt-get"
gone() { ! kill -0 "$1" 2> /dev/null; }
leftovers() { echo "$(cd "$cache" && find . -mindepth 1 | sort | tr '\n' ' ')$(ls -A "$scratch/tmp")"; }
as_it_was() { [ "$(leftovers)" = "./veskarra ./veskarra/kept " ]; }
stop_cases=(
  "its process group stopped|TERM|group"
  "its process group killed|KILL|group"
  "the runner alone killed|KILL|runner"
)
for row in "${stop_cases[@]}"; do
  IFS='|' read -r name signal target <<< "$row"
  cache=$scratch/cache
  rm -rf "$cache" "$scratch/tmp" "$scratch/steps"
  mkdir -p "$cache/veskarra" "$scratch/tmp"
  touch "$cache/veskarra/kept"
  # In a process group of its own, as timeout starts a command.
  XDG_CACHE_HOME=$cache TMPDIR=$scratch/tmp PATH=$stubs:$PATH \
    setsid "$run" "$package" > "$scratch/out" 2> "$scratch/err" &
  runner=$!
  wait_for 120 test -s "$scratch/steps" || fail "$name: the sysroot build never started: $(cat "$scratch/err")"
  step=$(head -n 1 "$scratch/steps")
  if [ "$target" = group ]; then kill -"$signal" -- "-$runner"; else kill -"$signal" "$runner"; fi
  wait "$runner" 2> /dev/null
  wait_for 30 gone "$step" || { kill "$step"; fail "$name: the build goes on after its caller"; }
  # The stand-in may end a moment before the build's folders are removed.
  wait_for 10 as_it_was || fail "$name: left behind: $(leftovers)"
  echo "ok: the sysroot build stops when $name, and leaves the cache as it was"
done
