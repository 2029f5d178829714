#!/usr/bin/env bash
# Checks that what a person installs loads on Windows XP SP3: every function that Kovelin.dll,
# LibZenquor.dll and Larkspan.exe in each given folder import must be in tools/xp-imports.txt,
# whose every entry names a minimum supported client no newer than Windows XP. XP's loader
# refuses a module with one import it cannot bind, so one newer import is enough to fail.
# Usage: check-xp-imports.sh BIN-FOLDER... (a 32-bit or a 64-bit build's bin folder)
set -euo pipefail
list="$(dirname "$0")/xp-imports.txt"
objdump=x86_64-w64-mingw32-objdump  # reads 32-bit and 64-bit modules alike
[ $# -gt 0 ] || { echo "usage: $0 BIN-FOLDER..." >&2; exit 2; }
status=0

# Entries are "DLL!Function  minimum client"; anything after "#" is a comment.
known="$(mktemp)"
trap 'rm -f "$known"' EXIT
while read -r entry client; do
  case "$client" in
    "Windows 2000" | "Windows XP") echo "$entry" ;;
    *)
      echo "!! $list: $entry needs $client, newer than Windows XP" >&2
      status=1
      ;;
  esac
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$list") >"$known"
sort -u -o "$known" "$known"

for folder in "$@"; do
  for module in Kovelin.dll LibZenquor.dll Larkspan.exe; do
    file="$folder/$module"
    if [ ! -f "$file" ]; then
      echo "!! $file is missing"
      status=1
      continue
    fi
    # The import table as objdump prints it: a "DLL Name:" line, then one line per function
    # (address, hint and name; an import by ordinal has no name and is never on the list).
    imports="$("$objdump" -p "$file" | awk '
      /^The Import Tables/ { inside = 1; next }
      /^The (Export Tables|Function Table)|^PE File Base Relocations/ { inside = 0 }
      !inside { next }
      /DLL Name:/ { dll = toupper($3); next }
      dll != "" && /^\t[0-9a-f]+\t/ {
        name = ($3 != "" && $3 !~ /^</) ? $3 : "#" $2
        print dll "!" name
      }' | sort -u)"
    if [ -z "$imports" ]; then
      echo "!! $file: no import table read"
      status=1
      continue
    fi
    unknown="$(comm -23 <(echo "$imports") "$known")"
    if [ -n "$unknown" ]; then
      echo "!! $file imports what is not known to be on Windows XP:"
      echo "$unknown" | sed 's/^/     /'
      status=1
    else
      echo "$file: $(echo "$imports" | wc -l) imports, all on Windows XP"
    fi
  done
done
exit $status
