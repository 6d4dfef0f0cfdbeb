#!/usr/bin/env bash
# Runs every fuzz target of the build directory $1 for $2 seconds on its
# working corpus, which keeps what earlier runs of this build found
# (fuzz/fuzz_dirs.sh: $1/fuzz-corpus/TARGET/corpus, or under
# $QUILLET_FUZZ_CORPUS when set; the seeds of fuzz/seeds/TARGET/ merged in). An input that
# crashes or hangs a target is written into that target's artifacts
# directory beside the corpus, which a failure names.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
# shellcheck source=fuzz/fuzz_dirs.sh
. fuzz/fuzz_dirs.sh
# One target runs per core at a time; each one's result is shown when it ends.
parallel=$(nproc)

# Runs target $1 on its corpus; its log is $build/NAME.log.
fuzz_one() {
  local target=$1 name
  name=$(basename "$target")
  fuzz_dirs "$name" "$PWD" "$build"
  echo "-- $name ($(find "$fuzz_corpus" -type f | wc -l) inputs in $fuzz_corpus)"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$fuzz_artifacts/" "$fuzz_corpus" \
      >"$build/$name.log" 2>&1; then
    tail -50 "$build/$name.log"
    echo "$name FOUND a failing input: see $fuzz_artifacts" >&2
    return 1
  fi
  echo "$name: $(grep -E 'stat::number_of_executed_units' "$build/$name.log" || true)"
}

status=0
running=0
for target in "$build"/fuzz/*_fuzzer; do
  [ -x "$target" ] || continue
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
