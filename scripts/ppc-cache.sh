# Sourced by the PowerPC scripts (ppc-sysroot.sh, ppc-kernel.sh, ppc-run.sh,
# ppc-machine.sh): where their cache is, and a build into it that stops with its caller.

# The cache folder: ${XDG_CACHE_HOME:-$HOME/.cache}/veskarra, with the home folder taken
# from the user's account when HOME is not set.
veskarra_cache_dir() {
  local home=${HOME:-}
  [ -n "$home" ] || home=$(getent passwd "$(id -u)" | cut -d: -f6)
  [ -n "$home" ] || { echo "no HOME, and no home folder for user $(id -u)" >&2; return 1; }
  echo "${XDG_CACHE_HOME:-$home/.cache}/veskarra"
}

# guarded_build WORK STAGING COMMAND...: runs COMMAND, the build, and waits for it; its
# status is the build's. The build runs in a session of its own, so that everything it
# starts (configure scripts, make, compilers) can be stopped together, and it stops, with
# WORK and STAGING removed so that the cache is as it was, when:
#   - this script is stopped by SIGINT, SIGTERM or SIGHUP (Ctrl-C, timeout, a closed
#     terminal), its own or its caller's process group's;
#   - this script or its caller ends in any other way, SIGKILL included: a watcher in a
#     session of its own sees it gone.
guarded_build() {
  local work=$1 staging=$2 caller=$PPID status=0
  shift 2
  setsid "$@" < /dev/null &
  build_pid=$!
  build_paths=("$work" "$staging")
  # The watcher: while the build runs, once a second, that this script and its caller are
  # still there. Its output goes nowhere, so a caller reading this script's output does not
  # wait for it.
  setsid bash -c '
    alive() { local state; state=$(ps -o stat= -p "$1") && [ "${state:0:1}" != Z ]; }
    while kill -0 -- "-$3" 2> /dev/null; do
      if ! alive "$1" || ! alive "$2"; then
        kill -TERM -- "-$3" 2> /dev/null
        sleep 2
        kill -KILL -- "-$3" 2> /dev/null
        rm -rf "$4" "$5"
        exit 0
      fi
      sleep 1
    done' watcher "$caller" "$$" "$build_pid" "$work" "$staging" < /dev/null > /dev/null 2>&1 &
  trap 'stop_build 130' INT
  trap 'stop_build 143' TERM
  trap 'stop_build 129' HUP
  wait "$build_pid" || status=$?
  trap - INT TERM HUP
  return "$status"
}

stop_build() {   # stop_build STATUS: the trap of guarded_build
  kill -TERM -- "-$build_pid" 2> /dev/null
  wait "$build_pid" 2> /dev/null
  rm -rf "${build_paths[@]}"
  exit "$1"
}

# cached_build NAME KEY MARK PRINT SCRIPT: the cache entry NAME-KEY, complete once it holds
# MARK; prints the path of PRINT in it (. for the entry itself), built first unless cached.
# The build is `bash SCRIPT --build-into STAGING WORK`, in a session of its own
# (guarded_build): it builds into STAGING, a folder beside the entry, using WORK for its
# sources, and STAGING is renamed into place once complete, so an interrupted build leaves
# no half-built entry behind.
cached_build() {
  local name=$1 key=$2 mark=$3 print=$4 script=$5 cache entry started
  cache=$(veskarra_cache_dir)
  entry=$cache/$name-$key
  if [ ! -e "$entry/$mark" ]; then
    mkdir -p "$cache"
    build_work=$(mktemp -d)
    build_staging=$(mktemp -d "$cache/.$name-staging.XXXXXX")
    chmod 755 "$build_staging"
    trap 'rm -rf "$build_work" "$build_staging"' EXIT
    started=$(date +%s)
    guarded_build "$build_work" "$build_staging" bash "$script" --build-into "$build_staging" "$build_work"
    # Another run may have finished first; its build is as good as this one.
    if ! mv -T "$build_staging" "$entry" 2> /dev/null; then
      [ -e "$entry/$mark" ] || { echo "$name: cannot move the build into $entry" >&2; return 1; }
    fi
    echo "$name: ready in $(( $(date +%s) - started )) s" >&2
  fi
  if [ "$print" = . ]; then echo "$entry"; else echo "$entry/$print"; fi
}
