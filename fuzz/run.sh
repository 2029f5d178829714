#!/usr/bin/env bash
# Runs every fuzz target built in build-fuzz/fuzz for SECONDS each (default 30), one after the
# other, from its seed corpus in fuzz/corpus/<target>/ and with fuzz/<target>.dict when there is
# one. New inputs go to a scratch folder, not into the repository; an input that breaks a target
# is kept in build-fuzz/fuzz-artifacts/. Exit code 1 when any target failed.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
bin=build-fuzz/fuzz
artifacts=build-fuzz/fuzz-artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

failed=()
for fuzzer in "$bin"/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "$scratch/$name" "$artifacts/$name"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/$name/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  echo "== $name: $seconds s"
  if "$fuzzer" "${options[@]}" "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$name.log" || tail -n 3 "$scratch/$name.log"
  else
    tail -n 60 "$scratch/$name.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $artifacts)"
  exit 1
fi
