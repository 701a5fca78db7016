# Sourced by tests that write to /dev/stdout: sets run_dev, the command prefix to run such
# a case with, and dev_intact, its check afterwards. Uses fail.
# /dev/stdout and its kin run in a private mount namespace with a /dev of its own (a tmpfs
# with the usual links), so that a tool that wrongly replaced /dev/stdout would damage only
# that; afterwards that /dev must hold just what was made. As root without such a namespace
# they are skipped: a faulty tool would damage the machine's /dev. An ordinary user cannot
# write into /dev, so runs them as they are.
isolated() {   # isolated COMMAND...: runs COMMAND in the private /dev, lists it into dev.txt
  unshare -m --propagation private bash -c '
    mount -t tmpfs tmpfs /dev || exit 97
    mknod /dev/null c 1 3 && ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout &&
      ln -s /proc/self/fd/2 /dev/stderr || exit 97
    "$@"
    status=$?
    find /dev -mindepth 1 -printf "%f:%y\n" | sort | tr "\n" " " > dev.txt
    exit $status' isolated "$@"
}
isolated true 2> ns.err
if [ $? -eq 0 ]; then
  run_dev=(isolated)
elif [ "$(id -u)" -ne 0 ]; then
  run_dev=()
  echo "no private mount namespace ($(head -c 200 ns.err)): /dev/stdout cases run as an ordinary user"
else
  run_dev=(skip)
  echo "skipped: /dev/stdout cases: no private mount namespace for root here ($(head -c 200 ns.err))"
fi
dev_intact() {   # the private /dev holds just what was made in it
  [ ${#run_dev[@]} -eq 0 ] || [ "$(cat dev.txt)" = "fd:l null:c stderr:l stdout:l " ] ||
    fail "$1: /dev now holds: $(cat dev.txt)"
  rm -f dev.txt
}

