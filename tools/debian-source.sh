#!/usr/bin/env bash
# Unpacks the source of a Debian package into a folder, for a library that Debian ships for Linux
# only and that the Windows cross-build must compile itself (pugixml). The source comes from the
# same Debian archive as the machine's other packages; when the machine lists only binary
# packages, a source entry for the same archive and suites is added first.
# Usage: debian-source.sh PACKAGE DEST-FOLDER   (does nothing when DEST-FOLDER/PACKAGE already exists)
set -euo pipefail
package="${1:?usage: debian-source.sh PACKAGE DEST-FOLDER}"
dest="${2:?usage: debian-source.sh PACKAGE DEST-FOLDER}"
[ -d "$dest/$package" ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if ! apt-get source --print-uris -q "$package" >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { echo "no $list to derive a source entry from" >&2; exit 1; }
  sed 's/^Types:.*/Types: deb-src/' "$list" |
    "${sudo[@]}" tee /etc/apt/sources.list.d/kovelin-debian-src.sources >/dev/null
  "${sudo[@]}" apt-get update -q
fi

work="$(mktemp -d)"
chmod 755 "$work"  # apt fetches as its own unprivileged user
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -q "$package" >/dev/null)
mkdir -p "$dest"
unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)"
[ -n "$unpacked" ] || { echo "apt-get source $package unpacked nothing" >&2; exit 1; }
rm -rf "${dest:?}/$package.tmp"
mv "$unpacked" "$dest/$package.tmp"
mv "$dest/$package.tmp" "$dest/$package"
