#!/usr/bin/env bash
# Runs one fuzz target for a long while on a working corpus that is kept
# between runs, so that every run goes on from what the last one found:
#   fuzz/long.sh TARGET MINUTES
# TARGET is a target of fuzz/ (batch_fuzzer, engine_fuzzer, ...). The fuzz
# build (build-fuzz/ beside this checkout, or $QUILLET_FUZZ_BUILD) is made
# first when the target is missing or older than its sources. The corpus
# is the fuzz build's (fuzz/fuzz_dirs.sh: BUILD/fuzz-corpus/TARGET/corpus,
# or $QUILLET_FUZZ_CORPUS/TARGET/corpus) and takes in the target's seeds on
# every run; inputs that fail land in .../TARGET/artifacts. The exit code is the
# fuzzer's: 0 when nothing was found.
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -eq 0 ]; then
  echo "usage: fuzz/long.sh TARGET MINUTES" >&2
  exit 2
fi
target=$1
minutes=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_FUZZ_BUILD:-$source_dir/build-fuzz}
if ! [ -f "$source_dir/fuzz/$target.cpp" ]; then
  echo "fuzz/long.sh: no fuzz target $target (fuzz/$target.cpp)" >&2
  exit 2
fi

if ! [ -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=CI \
    -DQUILLET_FUZZ=ON -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null

# shellcheck source=fuzz/fuzz_dirs.sh
. "$source_dir/fuzz/fuzz_dirs.sh"
fuzz_dirs "$target" "$source_dir" "$build"
corpus=$fuzz_corpus
artifacts=$fuzz_artifacts

log=$fuzz_home/last-run.log
echo "fuzzing $target for $minutes minutes; corpus $corpus ($(find "$corpus" -type f | wc -l) inputs)"
status=0
"$build/fuzz/$target" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" ||
  true
echo "corpus now $(find "$corpus" -type f | wc -l) inputs; log $log"
if [ $status -ne 0 ]; then
  echo "FOUND (exit code $status): see $log and $artifacts" >&2
  tail -40 "$log" >&2
fi
exit $status
