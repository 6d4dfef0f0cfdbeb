#!/usr/bin/env bash
# clang-tidy over every source file of the program, in parallel, with the
# compile commands of the build directory given as $1.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The Windows files are not in a Linux build's compile commands.
files=$(git ls-files '*.cpp' | grep -E "^($(.ci/layers.sh --list | tr ' ' '|')|testing|tools)/" |
  grep -v -E '_windows(_test)?\.cpp$')
tidy_status=0
# shellcheck disable=SC2086
printf '%s\n' $files | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option >"$build/tidy.raw" 2>&1 || tidy_status=$?
# Keep what clang-tidy found, without its counts of suppressed warnings.
grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' \
  "$build/tidy.raw" >"$build/tidy.log" || true
cat "$build/tidy.log"
if [ "$tidy_status" -ne 0 ] || grep -q -E 'error:|warning:' "$build/tidy.log"; then
  echo "clang-tidy found problems" >&2
  exit 1
fi
