#!/usr/bin/env bash
# Whole-run benchmark: builds a large input from the corpus, runs jestsift on
# it with the sample rule set and with a rule set of thousands of entries,
# and prints throughput beside cat and grep -F -f over the same input and
# rules, and peak memory beside the input's size; then the same runs with a
# removal report (--report), and what the report costs beside the run
# without it.
#
#   bench/whole_run.sh [BUILD_DIR] [TARGET_MB]
#
# BUILD_DIR holds a built jestsift (default: build); TARGET_MB is the input's
# size (default: 300). Needs ../shared/corpus beside the checkout.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
target_mb=${2:-300}
corpus="$here/../shared/corpus/messages-ru.txt"
if [ ! -f "$corpus" ]; then
  echo "whole_run: no corpus at $corpus; nothing to measure" >&2
  exit 0
fi
[ -x "$build/jestsift" ] || { echo "whole_run: build jestsift first ($build/jestsift)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input: the corpus repeated up to the target size.
input="$work/input.txt"
corpus_bytes=$(stat -c %s "$corpus")
copies=$(( (target_mb * 1024 * 1024 + corpus_bytes - 1) / corpus_bytes ))
for _ in $(seq "$copies"); do cat "$corpus"; done > "$input"
input_bytes=$(stat -c %s "$input")
input_mb=$(awk -v b="$input_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')

# Two program directories: the sample rules, and thousands of entries.
setup() {
  mkdir -p "$1"
  cp "$build/jestsift" "$1/"
  [ -f "$build/jestsift.map" ] && cp "$build/jestsift.map" "$1/"
  cp "$here"/examples/*.dat "$1/" 2>/dev/null || true
}
setup "$work/sample"
setup "$work/large"
# The large set: the sample rules plus generated greetings, names and
# signatures, thousands of each.
{
  cat "$here/examples/names.dat" 2>/dev/null || true
  for i in $(seq 1 5000); do printf 'Name%dx,Nick%dy\r\n' "$i" "$i"; done
} > "$work/large/names.dat"
{
  cat "$here/examples/filter.dat" 2>/dev/null || true
  for i in $(seq 1 3000); do printf 'Greeting number %d to all\r\n' "$i"; done
  for i in $(seq 1 1000); do printf 'Signature line %d @Num of\r\n' "$i"; done
} > "$work/large/filter.dat"
# grep's patterns: every rule and name of the large set.
tr -d '\r' < "$work/large/filter.dat" | sed 's/@Num.*//' > "$work/patterns.txt"
tr -d '\r' < "$work/large/names.dat" | cut -d, -f1 >> "$work/patterns.txt"
pattern_count=$(wc -l < "$work/patterns.txt")

# seconds and peak resident kilobytes of one command, best of three runs.
measure() {
  local best_s="" best_kb=""
  for _ in 1 2 3; do
    local out
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$work/time.txt")
    local s=${out% *} kb=${out#* }
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    if [ -z "$best_kb" ] || [ "$kb" -lt "$best_kb" ]; then best_kb=$kb; fi
  done
  echo "$best_s $best_kb"
}

report() {
  local name=$1 s=$2 kb=$3
  awk -v n="$name" -v s="$s" -v kb="$kb" -v b="$input_bytes" 'BEGIN {
    mbs = (s > 0) ? b / 1048576 / s : 0
    printf "%-32s %8.2f s %9.1f MB/s   peak %8.1f MB (%.2f x input)\n", n, s, mbs, kb / 1024, kb * 1024 / b }'
}

echo "input: $input_mb MB ($copies copies of the corpus), $(wc -l < "$input") lines; large set: $pattern_count patterns"
read -r s kb < <(measure cat "$input"); report "cat" "$s" "$kb"
read -r s kb < <(measure grep -c -F -f "$work/patterns.txt" "$input"); report "grep -F -f (large set)" "$s" "$kb"
read -r s kb < <(measure sh -c "cd '$work/sample' && ./jestsift '$input' '$work/out-sample.txt'; rm -f '$work/out-sample.txt'")
report "jestsift (sample rules)" "$s" "$kb"
sample_s=$s
read -r s kb < <(measure sh -c "cd '$work/large' && ./jestsift '$input' '$work/out-large.txt'; rm -f '$work/out-large.txt'")
report "jestsift (large set)" "$s" "$kb"
large_s=$s

# The same runs with a removal report of every removal line and every entry.
read -r s kb < <(measure sh -c "cd '$work/sample' && ./jestsift --report '$work/r.txt' '$input' '$work/out-sample.txt'; rm -f '$work/out-sample.txt' '$work/r.txt'")
report "jestsift --report (sample rules)" "$s" "$kb"
sample_report_s=$s
read -r s kb < <(measure sh -c "cd '$work/large' && ./jestsift --report '$work/r.txt' '$input' '$work/out-large.txt'; rm -f '$work/out-large.txt' '$work/r.txt'")
report "jestsift --report (large set)" "$s" "$kb"
awk -v a="$sample_s" -v b="$sample_report_s" -v c="$large_s" -v d="$s" 'BEGIN {
  printf "the report costs %+.1f%% (sample rules), %+.1f%% (large set)\n", (b / a - 1) * 100, (d / c - 1) * 100 }'
