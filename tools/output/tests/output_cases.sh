# Sourced by the tests of where outputs land, in their scratch folder: sets run_dev, the
# command prefix to run a /dev/stdout case with, and defines dev_intact, its check
# afterwards, and the reading and checking of a row of a table of output names. Uses fail.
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


# read_name_case ROW: sets name, setup, given, holds and link from a table row
# "name | setup | name given | file that must hold the output | link that must stay (or -)",
# and run, the prefix the case runs with.
read_name_case() {
  IFS='|' read -r name setup given holds link <<< "$1"
  name=$(echo $name) given=$(echo $given) holds=$(echo $holds) link=$(echo $link)
  run=()
  case $given in /dev/fd/*|/proc/*) ;; *) [[ "$name" == *stdout* ]] && run=("${run_dev[@]}") ;; esac
}
# check_name_case REFERENCE: after a case ran, `holds` has REFERENCE's bytes, `link` is
# still a link, and the private /dev is as it was made.
check_name_case() {
  cmp -s "$holds" "$1" || fail "$name: $holds does not hold the output ($(stat -c %s "$holds" 2>&1))"
  [ "$link" = - ] || [ -L "$link" ] || fail "$name: the link $link was replaced"
  [ ${#run[@]} -eq 0 ] || dev_intact "$name"
}
