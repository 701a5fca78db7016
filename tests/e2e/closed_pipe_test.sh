#!/usr/bin/env bash
# A message written to a closed pipe never ends the demo: with standard error (or both
# outputs) a pipe nobody reads, the demo without a sound device still plays, silently, and
# Escape ends it with status 0; a missing picture and a missing display still end start-up
# with status 1, not by SIGPIPE (status 141).
source "$(dirname "$0")/common.sh" "$@"
closed_pipe=$e2e_dir/closed_pipe.py
start_xvfb

cd "$(make_workdir no_sound)" || fail "no work directory"
name="no sound device, standard error closed"
start_demo "$name" 20 env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=no-such-driver \
  python3 "$closed_pipe" err "$binary" -w
sleep 1
escape_demo "$name" 10
echo "ok: $name: plays, Escape gives 0"

# start_up_ends NAME OUTPUTS SETUP ENVIRONMENT...: status 1 with OUTPUTS on the closed pipe.
start_up_ends() {
  local name=$1 outputs=$2 setup=$3 dir status
  shift 3
  dir=$(make_workdir "$name")
  (cd "$dir" && eval "$setup")
  (cd "$dir" && exec env "$@" SDL_AUDIODRIVER=dummy \
     timeout -s KILL 20 python3 "$closed_pipe" "$outputs" "$binary" -w)
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status, expected 1"
  echo "ok: $name: status 1"
}
start_up_ends "missing picture, both outputs closed" both "rm data/heart.png" SDL_VIDEODRIVER=x11
start_up_ends "no display, standard error closed" err : -u DISPLAY -u SDL_VIDEODRIVER
