#!/usr/bin/env bash
# The two Linux packages in dist/ on what the machine provides, each unpacked into an empty
# folder: the x86 program started directly, the PowerPC one under qemu-ppc through
# scripts/ppc-run.sh, on a root that holds only the C and C++ libraries and the shared X11
# client libraries and alsa-lib of a PowerPC system.
#   - The PowerPC archive holds a 32-bit big-endian PowerPC program, and every library it
#     needs or loads is one the release note names.
#   - A display that demands a cookie (Xvfb -auth, the cookie given with xauth): with
#     XAUTHORITY naming the client's authority file each program opens its window, the
#     PowerPC one with the x86 one's colours and places, and Escape ends it with status 0;
#     with an authority file holding another cookie each is refused, says so in one line
#     and ends with status 1.
#   - Sound through ALSA's default device, here the file plugin over the null device: each
#     program plays the demo to its end with status 0, and after the silence of the paused
#     device the bytes it handed ALSA are the offline render, over 30 s of music, in its
#     machine's byte order.
# Usage: tests/release/machine_stack_test.sh SOURCE_DIR CAPTURE_BINARY   (after scripts/release.sh)
set -u
source_dir=$(cd "$1" && pwd)
capture=$(realpath "$2")
dist=$source_dir/dist
name=veskarra-$(cat "$source_dir/VERSION")
here=$source_dir/tests/powerpc
source "$source_dir/tests/e2e/common.sh" "$capture" "$source_dir"
source "$here/alsa_file_device.sh"

# Both archives, unpacked into empty folders.
unpack() {   # unpack ARCHIVE FOLDER: sets package
  mkdir "$scratch/$1"
  tar -C "$scratch/$1" -xzf "$dist/$name-linux-$1.tar.gz" || fail "$1: the archive does not unpack"
  [ "$(ls -A "$scratch/$1")" = "$2" ] || fail "$1: the archive holds $(ls -A "$scratch/$1"), not one folder $2"
  package=$scratch/$1/$2
  for f in veskarra veskarra.txt data/trevakul_4.mod data/gun.bare data/whitenoise.png; do
    [ -e "$package/$f" ] || fail "$1: the package has no $f"
  done
}
unpack x86_64 "$name"
x86_package=$package
unpack powerpc "$name-powerpc"
ppc_package=$package
for f in libsdl1.2 libpng1.6 zlib; do
  [ -s "$ppc_package/licenses/$f.txt" ] || fail "powerpc: no licence of $f"
done

# The program's machine, and the libraries it needs (ELF) or loads (SDL's names for
# libX11, libXext and libasound): each must be named in the release note.
header=$(readelf -h "$ppc_package/veskarra") || fail "powerpc: the program is not an ELF file"
grep -q 'Class: *ELF32' <<< "$header" && grep -q 'Data: *.*big endian' <<< "$header" &&
  grep -q 'Machine: *PowerPC$' <<< "$header" ||
  fail "powerpc: not a 32-bit big-endian PowerPC program: $(grep -E 'Class|Data|Machine' <<< "$header" | tr -s ' ')"
needed=$(readelf -d "$ppc_package/veskarra" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
loaded=$(strings "$ppc_package/veskarra" | grep -x 'lib[A-Za-z0-9_+-]*\.so\.[0-9.]*' | sort -u)
[ -n "$needed" ] && grep -qx libasound.so.2 <<< "$loaded" && grep -qx libX11.so.6 <<< "$loaded" ||
  fail "powerpc: needs '$(echo $needed)', loads '$(echo $loaded)': not the X11 and ALSA libraries"
for lib in $needed $loaded; do
  grep -qF "$lib" "$ppc_package/veskarra.txt" || fail "powerpc: needs $lib, which the release note does not name"
done
echo "ok: powerpc package: a 32-bit big-endian PowerPC program; it needs $(echo $needed)" \
     "and loads $(echo $loaded), all named in the release note"

# x86 runs directly; PowerPC through ppc-run.sh (the root is built if missing).
program() {   # program ARCH: sets cmd, the command that starts the package's program from its folder
  if [ "$1" = x86_64 ]; then
    cmd=(env -C "$x86_package" ./veskarra)
  else
    cmd=("$source_dir/scripts/ppc-run.sh" "$ppc_package")
  fi
}
run() {   # run ARCH [ARGS...]: starts the package's program in the background, sets pid
  program "$1"
  shift
  "${cmd[@]}" "$@" > "$scratch/out" 2> "$scratch/err" &
  pid=$!
}

# A display with a cookie. The server reads its cookie from the file given with -auth; the
# client's authority file gets the same cookie for the display's name, another file a
# different one.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$scratch/server.auth" add :0 . "$cookie" 2> /dev/null ||
  fail "xauth cannot write the server's file"
start_xvfb 800x600x24 "$scratch/server.auth"
xauth -q -f "$scratch/client.auth" add "$DISPLAY" . "$cookie" 2> /dev/null
xauth -q -f "$scratch/wrong.auth" add "$DISPLAY" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2> /dev/null
XAUTHORITY=$scratch/wrong.auth xdpyinfo > /dev/null 2>&1 && fail "the display lets in a client without its cookie"
export XAUTHORITY=$scratch/client.auth
xdpyinfo > /dev/null 2>&1 || fail "the display refuses its own cookie"
start_wm

refused() {   # refused ARCH: another cookie keeps the program out
  XAUTHORITY=$scratch/wrong.auth run "$1" -w
  wait_exit "$pid" 120
  [ "$exit_status" = 1 ] || fail "$1: status $exit_status with another cookie; stderr: $(cat "$scratch/err")"
  # The program's one line comes last; lines before it are the libraries' (Xlib passes
  # on the server's reason for refusing). Both programs name the display: SDL on SDL2
  # falls back to a display-less driver, classic SDL 1.2 starts no video at all.
  local line="veskarra: cannot open the display $DISPLAY"
  [ "$(grep -c '^veskarra:' "$scratch/err")" = 1 ] && [ "$(tail -n 1 "$scratch/err")" = "$line" ] ||
    fail "$1: with another cookie, stderr was: $(cat "$scratch/err")"
  echo "ok: $1: another cookie is refused, status 1; stderr: $(tr '\n' '|' < "$scratch/err")"
}
escape() {   # escape ARCH: Escape ends it with status 0 and nothing printed
  escape_demo "$1" 60
  [ ! -s "$scratch/err" ] || fail "$1: printed: $(cat "$scratch/err")"
}

# The shots are taken this long after the window appears, in the opening scene.
seconds_in=3
program x86_64
start_demo x86_64 30 env SDL_AUDIODRIVER=dummy "${cmd[@]}" -w
sleep "$seconds_in"
screenshot "$id" "$scratch/x86.rgb"
escape x86_64
echo "ok: x86_64: with the session's cookie the window opens; Escape ends it with 0"
refused x86_64

program powerpc
start_demo powerpc 90 env SDL_AUDIODRIVER=dummy "${cmd[@]}" -w
matching_shot "$id" "$scratch/x86.rgb" "$(date +%s%N)" "$seconds_in"
escape powerpc
echo "ok: powerpc: with the session's cookie the window shows the x86 program's screen (shot $matched);" \
     "Escape ends it with 0"
refused powerpc

# Sound through ALSA, with SDL's dummy video driver.
"$capture" --module "$x86_package/data/trevakul_4.mod" --wav "$scratch/offline.wav" --seconds 40 \
  > /dev/null || fail "offline render"
for arch in x86_64 powerpc; do
  alsa_file_device "$scratch/alsa-$arch"
  started=$(date +%s)
  SDL_VIDEODRIVER=dummy run "$arch"
  wait_exit "$pid" 600
  [ "$exit_status" = 0 ] || fail "$arch: status $exit_status with ALSA; stderr: $(cat "$scratch/err")"
  [ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ] ||
    fail "$arch: printed with ALSA: $(cat "$scratch/out" "$scratch/err")"
  order=big
  [ "$arch" = x86_64 ] && order=little
  python3 "$here/compare_sound.py" "$scratch/alsa-$arch/device.raw" "$scratch/offline.wav" "$order" 30 ||
    fail "$arch: the sound through ALSA is not the offline render"
  rm -f "$scratch/alsa-$arch/device.raw"
  echo "ok: $arch: the demo ran to its end in $(( $(date +%s) - started )) s, its sound through ALSA exact"
done
