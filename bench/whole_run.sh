#!/usr/bin/env bash
# Whole-run benchmark: builds a large input from the corpus, runs jestsift on
# it with the sample rule set and with 10,000 extra entries in every list,
# on one worker, 4, 8 and one per core, and prints each run's time and peak
# memory beside cat, grep -F -f and (where installed) rg -F -f over the same
# input and patterns, and the speed-ups; then the same runs with a removal
# report (--report), and what the report costs beside the run without it.
#
#   bench/whole_run.sh [BUILD_DIR] [TARGET_MB] [memory]
#
# BUILD_DIR holds a built jestsift (default: build); TARGET_MB is the input's
# size (default: 300). With "memory" only jestsift's peak memory is taken,
# on one worker and on one per core (for inputs of gigabytes). Needs
# ../shared/corpus beside the checkout.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
target_mb=${2:-300}
only_memory=${3:-}
corpus="$here/../shared/corpus/messages-ru.txt"
if [ ! -f "$corpus" ]; then
  echo "whole_run: no corpus at $corpus; nothing to measure" >&2
  exit 0
fi
[ -x "$build/jestsift" ] || { echo "whole_run: build jestsift first ($build/jestsift)" >&2; exit 1; }
cores=$(nproc)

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
# The large set: the sample rules plus 10,000 generated entries in every
# list: names, line rules, whole-message rules, hard header and footer rules
# and the kept-line list.
extra=10000
{
  cat "$here/examples/names.dat"
  for i in $(seq 1 $extra); do printf 'Name%dx,Nick%dy\r\n' "$i" "$i"; done
} > "$work/large/names.dat"
{
  cat "$here/examples/filter.dat"
  for i in $(seq 1 $((extra / 2))); do printf 'Greeting number %d to all\r\n' "$i"; done
  for i in $(seq 1 $((extra / 2))); do printf 'Signature line %d @Num of\r\n' "$i"; done
} > "$work/large/filter.dat"
for list in filter2 filter31 filter32 skipdel; do
  {
    cat "$here/examples/$list.dat"
    for i in $(seq 1 $extra); do printf 'Entry %d of the %s list\r\n' "$i" "$list"; done
  } > "$work/large/$list.dat"
done
# grep's and rg's patterns: every entry of each set (comments and blank
# lines left out, "@Num" cut off, names without their related form).
# The lists are code page 866: read as bytes, or grep takes them for binary
# and passes none of their lines on.
patterns() {
  for list in filter filter2 filter31 filter32 skipdel; do
    tr -d '\r' < "$1/$list.dat" | LC_ALL=C grep -v -e '^;' -e '^$' | sed 's/@Num.*//' |
      LC_ALL=C grep -v '^$' || true
  done
  tr -d '\r' < "$1/names.dat" | LC_ALL=C grep -v -e '^;' -e '^$' | cut -d, -f1
}
patterns "$work/sample" > "$work/patterns-sample.txt"
patterns "$work/large" > "$work/patterns-large.txt"
sample_patterns=$(wc -l < "$work/patterns-sample.txt")
large_patterns=$(wc -l < "$work/patterns-large.txt")

# seconds and peak resident kilobytes of one command, best of three runs.
measure() {
  local best_s="" best_kb=""
  for _ in 1 2 3; do
    local out
    # Into a file, not /dev/null: grep stops at its first match when it
    # sees its output go nowhere.
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$work/stdout.txt" 2>/dev/null || true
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

# jestsift in the set's directory $1 with the switches after it.
jestsift_in() {
  local dir=$1
  shift
  measure sh -c "cd '$dir' && ./jestsift $* '$input' '$work/out.txt'; rm -f '$work/out.txt' '$work/r.txt'"
}

echo "input: $input_mb MB ($copies copies of the corpus), $(wc -l < "$input") lines; $cores cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "patterns: $sample_patterns (sample set), $large_patterns (large set)"
[ "$sample_patterns" -gt 100 ] || { echo "whole_run: too few patterns from the sample rules" >&2; exit 1; }
if [ "$only_memory" = memory ]; then
  for jobs in 1 "$cores"; do
    read -r s kb < <(jestsift_in "$work/large" --jobs "$jobs"); report "jestsift --jobs $jobs (large set)" "$s" "$kb"
  done
  exit 0
fi

read -r s kb < <(measure cat "$input"); report "cat" "$s" "$kb"
cat_s=$s
declare -A seconds
for set in sample large; do
  read -r s kb < <(measure grep -c -F -f "$work/patterns-$set.txt" "$input"); report "grep -F -f ($set set)" "$s" "$kb"
  seconds[grep-$set]=$s
  if command -v rg >/dev/null; then
    # rg takes its patterns in UTF-8 only: it gets them converted and reads
    # the input as code page 866.
    iconv -f CP866 -t UTF-8 "$work/patterns-$set.txt" > "$work/patterns-$set.utf8"
    read -r s kb < <(measure rg -c -F -E ibm866 -f "$work/patterns-$set.utf8" "$input")
    report "rg -F -f ($set set)" "$s" "$kb"
    seconds[rg-$set]=$s
  fi
  for jobs in 1 4 8 "$cores"; do
    read -r s kb < <(jestsift_in "$work/$set" --jobs "$jobs"); report "jestsift --jobs $jobs ($set set)" "$s" "$kb"
    seconds[$jobs-$set]=$s
  done
  # The same with a removal report of every removal line and every entry.
  for jobs in 1 "$cores"; do
    read -r s kb < <(jestsift_in "$work/$set" --jobs "$jobs" --report "'$work/r.txt'")
    report "jestsift --jobs $jobs --report ($set set)" "$s" "$kb"
    seconds[$jobs-report-$set]=$s
  done
done

echo
echo "ratios (times of the run on the left over the run on the right; above 1: the right is faster):"
ratio() { awk -v a="$2" -v b="$3" -v n="$1" 'BEGIN { if (b > 0) printf "  %-44s %6.2f\n", n, a / b }'; }
for set in sample large; do
  for jobs in 4 8 "$cores"; do ratio "--jobs 1 / --jobs $jobs ($set)" "${seconds[1-$set]}" "${seconds[$jobs-$set]}"; done
  for jobs in 1 "$cores"; do
    ratio "grep -F -f / --jobs $jobs ($set)" "${seconds[grep-$set]}" "${seconds[$jobs-$set]}"
    [ -n "${seconds[rg-$set]:-}" ] && ratio "rg -F -f / --jobs $jobs ($set)" "${seconds[rg-$set]}" "${seconds[$jobs-$set]}"
    ratio "cat / --jobs $jobs ($set)" "$cat_s" "${seconds[$jobs-$set]}"
    awk -v a="${seconds[$jobs-$set]}" -v b="${seconds[$jobs-report-$set]}" -v n="the report's cost, --jobs $jobs ($set)" \
      'BEGIN { if (a > 0) printf "  %-44s %+5.1f%%\n", n, (b / a - 1) * 100 }'
  done
done
