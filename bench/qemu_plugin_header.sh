#!/usr/bin/env bash
# Prints the folder that holds qemu-plugin.h, the plugin interface of the machine's
# qemu-user, for building bench/frame_counter.c. The header comes only with qemu's source
# package: the first run fetches that package's source (Debian's, of the installed version,
# adding the deb-src entry scripts/ppc-sysroot/deb-src.sources when no source index offers
# it; needs root then), takes the one header out of it and keeps it under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/veskarra/qemu-plugin-<version>/
# Later runs only print that path. Progress goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "qemu_plugin_header: $*" >&2; }

version=$(dpkg-query -W -f='${source:Version}' qemu-user 2>/dev/null) ||
  { say "qemu-user is not installed"; exit 1; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/veskarra
folder=$cache/qemu-plugin-${version#*:}
if [ -f "$folder/qemu-plugin.h" ]; then
  echo "$folder"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
offered() { apt-cache showsrc qemu 2>/dev/null | grep -qx "Version: $version"; }
if ! offered; then
  list=/etc/apt/sources.list.d/veskarra-bookworm-src.sources
  if [ ! -e "$list" ]; then
    say "adding the deb-src entry $list"
    tmp=$(mktemp /etc/apt/sources.list.d/.veskarra-src.XXXXXX)
    cp scripts/ppc-sysroot/deb-src.sources "$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$list"
  fi
  say "updating the package lists"
  apt-get update -q >&2
  offered || { say "the archive offers no source of qemu $version"; exit 1; }
fi

mkdir -p "$cache"
work=$(mktemp -d)
staging=
trap 'rm -rf "$work" ${staging:+"$staging"}' EXIT
chmod 755 "$work"
say "fetching the source of qemu $version"
(cd "$work" && apt-get source -q --download-only "qemu=$version") > "$work/fetch.log" 2>&1 ||
  { cat "$work/fetch.log" >&2; exit 1; }
tar -xJf "$work"/qemu_*.orig.tar.xz -C "$work" --wildcards '*/include/qemu/qemu-plugin.h'
staging=$(mktemp -d "$cache/.qemu-plugin.XXXXXX")
cp "$work"/*/include/qemu/qemu-plugin.h "$staging/"
chmod 755 "$staging"
# Renamed into place whole; a run that lost the race leaves the other's folder as it is.
mv -T "$staging" "$folder" 2>/dev/null || rm -rf "$staging"
staging=
echo "$folder"
