#!/usr/bin/env bash
# Runs every fuzz target of the build directory $1 for $2 seconds on its seed
# corpus (fuzz/seeds/<target>/), in a scratch copy so the seeds stay as they
# are.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
status=0
for target in "$build"/fuzz/*_fuzzer; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  if [ -d "fuzz/seeds/$name" ]; then cp -r "fuzz/seeds/$name/." "$work/"; fi
  echo "-- $name"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" >"$build/$name.log" 2>&1; then
    tail -50 "$build/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "$build/$name.log" || true
  fi
  rm -rf "$work"
done
exit $status
