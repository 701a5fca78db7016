# Shared helpers of the end-to-end tests: a private Xvfb display, a scratch directory
# with a data/ folder, and checks that print what went wrong.
# Usage in a test: source common.sh "$@"   (arguments: BINARY SOURCE_DIR)
set -u
binary=$(realpath -m "$1")
source_dir=$2
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  stop_display
  chmod -R u+w "$scratch" 2>/dev/null   # a test may have made parts of it read-only
  rm -rf "$scratch"
}
trap cleanup EXIT

source "$e2e_dir/../support/script_test.sh"

# Runs "$@" every tenth of a second until it succeeds, for up to $1 whole seconds: status 0
# as soon as it succeeds, 1 when the time is up. A command that prints only when it
# succeeds (window_named) leaves one line of output.
wait_for() {
  local tenths=$(( $1 * 10 ))
  shift
  until "$@"; do
    [ "$tenths" -gt 0 ] || return 1
    tenths=$(( tenths - 1 ))
    sleep 0.1
  done
}

# Starts Xvfb on a free display with a screen of $1 (800x600x24 by default) and exports
# DISPLAY (once: later calls keep that display until stop_display). With $2, an authority
# file, the server lets in only the clients that hold its cookie. -noreset: by default the
# server resets whenever its last client leaves, and a program connecting during the
# reset (the demo while xdotool polls for its window) is refused.
start_xvfb() {
  [ -n "$xvfb_pid" ] && return 0
  local fd_file=$scratch/display auth=()
  [ -n "${2:-}" ] && auth=(-auth "$2")
  rm -f "$fd_file"
  Xvfb -displayfd 3 "${auth[@]}" -screen 0 "${1:-800x600x24}" -nolisten tcp -noreset 3>"$fd_file" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  wait_for 10 test -s "$fd_file" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  export DISPLAY=:$(cat "$fd_file")
}

wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts the openbox window manager on the display and waits until it has announced
# itself on the root window. Its home is in the scratch folder: openbox keeps a log and
# sessions under ~/.cache.
start_wm() {
  mkdir -p "$scratch/wm_home"
  HOME=$scratch/wm_home XDG_CACHE_HOME=$scratch/wm_home/.cache XDG_CONFIG_HOME=$scratch/wm_home/.config \
    openbox > "$scratch/wm.log" 2>&1 &
  wm_pid=$!
  wait_for 10 wm_announced || fail "openbox did not start: $(cat "$scratch/wm.log")"
}

# Ends the window manager and the display, so that the next start_xvfb starts a new one.
stop_display() {
  local p
  for p in $wm_pid $xvfb_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  wm_pid=
  xvfb_pid=
}

# A working directory whose data/ is a copy of the generated data.
make_workdir() {
  local dir=$scratch/$1
  mkdir -p "$dir"
  cp -r "$source_dir/data" "$dir/data"
  echo "$dir"
}

window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1 | grep .; }

# Waits up to $2 seconds for a window named $1; prints its id (nothing when none came).
wait_window() { wait_for "$2" window_named "$1"; }

not_running() { ! kill -0 "$1" 2>/dev/null; }

# Waits up to $2 seconds for process $1 (a child of this shell) to end and sets
# exit_status to its status, or to "timeout" after killing it with SIGKILL, which ends
# even a run that is stuck.
wait_exit() {
  exit_status=timeout
  if wait_for "$2" not_running "$1"; then
    wait "$1"
    exit_status=$?
    return
  fi
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Writes window $1 (an id, or root for the whole display) to $2 as raw 8-bit RGB, row
# after row.
screenshot() { /usr/bin/import -window "$1" -depth 8 "rgb:$2" || fail "no screenshot of window $1"; }

# matching_shot WINDOW REFERENCE SHOWN_NS SECONDS: from SECONDS after SHOWN_NS (date +%s%N,
# when the window appeared), shots of WINDOW a quarter second apart for up to three
# seconds, until one has REFERENCE's colours and places (tests/powerpc/compare_screens.py,
# which a byte-order fault fails in every shot alike). A shot may catch a frame half drawn,
# and on a busy machine an emulated program may still be starting its music when the first
# is due. Sets matched to the shot's number; fails when none matches.
matching_shot() {
  local window=$1 reference=$2 shown=$3 seconds=$4 shot
  sleep "$(python3 -c "print(max(0, $seconds - ($(date +%s%N) - $shown) / 1e9))")"
  matched=
  for shot in $(seq 12); do
    screenshot "$window" "$scratch/shot.rgb"
    if python3 "$e2e_dir/../powerpc/compare_screens.py" "$scratch/shot.rgb" "$reference"; then
      matched=$shot
      return 0
    fi
    sleep 0.25
  done
  fail "the screen differs from the one in $reference"
}

# start_demo NAME SECONDS COMMAND...: runs COMMAND (the demo, with its environment) in the
# background, its output going to $scratch/out and $scratch/err, and waits up to SECONDS for
# its window named Veskarra. Sets pid and id.
start_demo() {
  local name=$1 seconds=$2
  shift 2
  "$@" > "$scratch/out" 2> "$scratch/err" &
  pid=$!
  id=$(wait_window Veskarra "$seconds")
  [ -n "$id" ] || fail "$name: no window named Veskarra; stderr: $(cat "$scratch/err")"
}

# escape_demo NAME SECONDS: Escape in window $id ends the demo ($pid) within SECONDS with
# status 0, nothing on standard output.
escape_demo() {
  xdotool key --window "$id" Escape 2> /dev/null   # the window may be gone before the key-up
  wait_exit "$pid" "$2"
  [ "$exit_status" = 0 ] || fail "$1: status after Escape: $exit_status; stderr: $(cat "$scratch/err")"
  [ ! -s "$scratch/out" ] || fail "$1: standard output: $(cat "$scratch/out")"
}

# Starts the demo in a window on a fresh Xvfb display from a copy of the data, with the
# audio driver $2 (extra environment assignments may follow), and waits for its window.
# Sets pid and id; the demo's output goes to $scratch/out and $scratch/err.
launch_demo() {   # launch_demo NAME AUDIO_DRIVER [VAR=VALUE...]
  local name=$1 driver=$2
  shift 2
  start_xvfb
  cd "$(make_workdir "$name")" || fail "no work directory"
  start_demo "$name" 20 env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="$driver" "$@" "$binary" -w
}

# Builds $scratch/cursor_probe (once), which prints the cursor image as "WIDTHxHEIGHT N",
# N its visible pixels (0 when the cursor is hidden).
build_cursor_probe() {
  [ -x "$scratch/cursor_probe" ] ||
    g++ -O1 -o "$scratch/cursor_probe" "$e2e_dir/cursor_probe.cpp" -lXfixes -lX11 ||
    fail "cannot build the cursor probe"
}

# Writes the towers picture of the data folder $1 to $scratch/towers.rgb (once), as raw
# 8-bit RGB for the checks of the opening scene.
towers_rgb() {
  [ -s "$scratch/towers.rgb" ] ||
    /usr/bin/convert "$1/towers.png" -depth 8 "rgb:$scratch/towers.rgb" ||
    fail "cannot read $1/towers.png"
}

# shot_lit WIDTH HEIGHT: a screenshot of the display into $scratch/shot.rgb, whose middle
# pixel is not black (the demo has shown a frame).
shot_lit() {
  local rgb
  screenshot root "$scratch/shot.rgb"
  rgb=$(od -An -tx1 -j $((3 * ($2 / 2 * $1 + $1 / 2))) -N 3 "$scratch/shot.rgb")
  [ -n "${rgb//[ 0]/}" ]
}

# full_screen_run WIDTH HEIGHT wm|bare DIR BINARY [VAR=VALUE...]: on a new display of that
# size, under openbox or no window manager at all, BINARY started without -w from DIR
# (where data/ is), with nothing in its environment but the display, a path, a home and
# the assignments given, shows its 640x480 screen as check_fullscreen.py demands (scaled
# by the largest factor that fits, centred, black around it, sharp blocks, the opening
# scene) with no cursor over it, and Escape ends it with status 0.
full_screen_run() {
  local w=$1 h=$2 manager=$3 dir=$4 program=$5 name="$1x$2 $3" before cursor
  shift 5
  build_cursor_probe
  towers_rgb "$dir/data"
  mkdir -p "$scratch/demo_home"
  start_xvfb "${w}x${h}x24"
  [ "$manager" = wm ] && start_wm
  xdotool mousemove $((w / 2)) $((h / 2))
  before=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  start_demo "$name" 20 env -i -C "$dir" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    HOME="$scratch/demo_home" "$@" "$program"
  # The first frame shown is examined: the opening scene lasts about seven seconds.
  wait_for 10 shot_lit "$w" "$h" || fail "$name: the picture never showed"
  cursor=$("$scratch/cursor_probe") || fail "$name: cannot read the cursor"
  # Ended before the picture is examined: the demo draws as fast as it can.
  escape_demo "$name" 10
  [ "${before##* }" -gt 0 ] && [ "${cursor##* }" -eq 0 ] ||
    fail "$name: the cursor shows over the demo ($cursor; $before before it)"
  python3 "$e2e_dir/check_fullscreen.py" "$scratch/shot.rgb" "$w" "$h" "$scratch/towers.rgb" \
    > "$scratch/check" 2>&1 || fail "$name: $(cat "$scratch/check")"
  echo "ok: $name: $(head -n 1 "$scratch/check"), sharp, no cursor, Escape gives status 0"
  stop_display
}
