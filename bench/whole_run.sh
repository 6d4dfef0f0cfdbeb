#!/usr/bin/env bash
# Whole-run benchmark: jestsift over a large input built from the corpus,
# with the sample rule set and with 10,000 and 100,000 plausible entries
# added to every list (bench/plausible_lists), beside LC_ALL=C grep -F -f and
# rg -F -E ibm866 -f on the same input and the same patterns.
#
#   bench/whole_run.sh [BUILD_DIR] [TARGET_MB] [RUNS]
#
# BUILD_DIR holds a built jestsift and bench/plausible_lists (default:
# build); TARGET_MB is the input's size (default: 300); RUNS the runs of each
# command in a pair (default: 5). Needs ../shared/corpus beside the checkout.
#
# The patterns are every entry of the rule files: quotes taken off, "@Num"
# and what follows it cut, names split at the comma; rg gets them in UTF-8
# and reads the input as code page 866. Every command writes its output to a
# file (grep stops at its first match when it sees its output go nowhere),
# jestsift its console text too. Two commands are compared in pairs of runs,
# one after the other, A B A B ...; each line gives the median seconds of
# both and the median of the pairs' ratios (A's time over B's: below 1, A is
# faster), so that a change of the machine's speed during the call touches
# both alike. Pairs run on all cores and pinned to two (taskset -c 0-1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
target_mb=${2:-300}
runs=${3:-5}
corpus="$here/../shared/corpus/messages-ru.txt"
if [ ! -f "$corpus" ]; then
  echo "whole_run: no corpus at $corpus; nothing to measure" >&2
  exit 0
fi
[ -x "$build/jestsift" ] || { echo "whole_run: build jestsift first ($build/jestsift)" >&2; exit 1; }
lists_tool="$build/bench/plausible_lists"
[ -x "$lists_tool" ] || { echo "whole_run: build bench/plausible_lists first ($lists_tool)" >&2; exit 1; }
command -v rg >/dev/null || echo "whole_run: rg is not installed; its pairs are left out" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input: the corpus repeated up to the target size, and a UTF-8 copy.
input="$work/input.txt"
corpus_bytes=$(stat -c %s "$corpus")
copies=$(( (target_mb * 1024 * 1024 + corpus_bytes - 1) / corpus_bytes ))
for _ in $(seq "$copies"); do cat "$corpus"; done > "$input"
iconv -f CP866 -t UTF-8 "$input" > "$work/input-utf8.txt"
input_bytes=$(stat -c %s "$input")

# The rule sets: the sample, and the sample with plausible entries.
setup() {
  mkdir -p "$work/$1"
  cp "$here"/examples/*.dat "$work/$1/"
  if [ "$2" -gt 0 ]; then "$lists_tool" "$corpus" "$2" "$work/$1"; fi
}
setup sample 0
setup plus10k 10000
setup plus100k 100000

# grep's and rg's patterns from every entry of a set's lists.
patterns() {
  local dir=$1
  for list in filter filter2 filter31 filter32 skipdel; do
    tr -d '\r' < "$dir/$list.dat" | LC_ALL=C grep -v -e '^;' -e '^[[:space:]]*$' |
      LC_ALL=C sed -e 's/^"\(.*\)"$/\1/' -e 's/@Num.*//' | LC_ALL=C grep -v '^$' || true
  done
  tr -d '\r' < "$dir/names.dat" | LC_ALL=C grep -v -e '^;' -e '^[[:space:]]*$' |
    LC_ALL=C tr ',;' '\n\n' | LC_ALL=C sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' |
    LC_ALL=C grep -v '^$' || true
}
for set in sample plus10k plus100k; do
  patterns "$work/$set" > "$work/patterns-$set.txt"
  iconv -f CP866 -t UTF-8 "$work/patterns-$set.txt" > "$work/patterns-$set.utf8"
done

# The commands, each a shell word list for `sh -c`; every output to a file.
jestsift() {  # SET INPUT [SWITCHES...]
  local set=$1 in=$2
  shift 2
  # The output is appended to: emptied first, as the shell empties grep's.
  echo ": >'$work/out.txt'; $build/jestsift --home '$work/$set' $* '$in' '$work/out.txt' 2>'$work/console.txt'"
}
grep_run() { echo "LC_ALL=C grep -F -f '$work/patterns-$1.txt' '$input' >'$work/grep.txt'"; }
rg_run() { echo "rg -F -E ibm866 -f '$work/patterns-$1.utf8' '$input' >'$work/rg.txt'"; }

# Seconds that one run of a command takes, on the CPUs $2 ("all": any).
seconds() {
  local start end
  start=$(date +%s.%N)
  if [ "$2" = all ]; then sh -c "$1" || true; else taskset -c "$2" sh -c "$1" || true; fi
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME PIN A B: RUNS runs of A and of B in turn (after one of each not
# counted), pinned to the CPUs PIN ("all": none).
pair() {
  local name=$1 pin=$2 a=$3 b=$4
  seconds "$a" "$pin" >/dev/null
  seconds "$b" "$pin" >/dev/null
  : > "$work/a.txt"
  : > "$work/b.txt"
  : > "$work/r.txt"
  for _ in $(seq "$runs"); do
    local sa sb
    sa=$(seconds "$a" "$pin")
    sb=$(seconds "$b" "$pin")
    echo "$sa" >> "$work/a.txt"
    echo "$sb" >> "$work/b.txt"
    awk -v a="$sa" -v b="$sb" 'BEGIN { if (b > 0) printf "%.4f\n", a / b }' >> "$work/r.txt"
  done
  local ma mb mr
  ma=$(median < "$work/a.txt")
  mb=$(median < "$work/b.txt")
  mr=$(median < "$work/r.txt")
  awk -v n="$name" -v p="$pin" -v a="$ma" -v b="$mb" -v r="$mr" -v bytes="$input_bytes" 'BEGIN {
    printf "%-52s %-5s %7.3f s %7.3f s  ratio %5.2f  (%.0f / %.0f MB/s)\n", n, p, a, b, r,
      bytes / 1048576 / a, bytes / 1048576 / b }'
}

echo "input: $(awk -v b="$input_bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MB ($copies copies of the corpus); $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for set in sample plus10k plus100k; do
  echo "patterns ($set): $(wc -l < "$work/patterns-$set.txt")"
done
[ "$(wc -l < "$work/patterns-sample.txt")" -gt 100 ] || { echo "whole_run: too few patterns from the sample rules" >&2; exit 1; }
echo "UTF-8 copy: $(awk -v b="$(stat -c %s "$work/input-utf8.txt")" 'BEGIN { printf "%.1f", b / 1048576 }') MB"
echo "pairs: A against B, $runs runs each; times are medians, the ratio the median of A/B"
echo

for pin in all 0-1; do
  pair "jestsift against grep -F -f" "$pin" "$(jestsift sample "$input")" "$(grep_run sample)"
  if command -v rg >/dev/null; then
    pair "jestsift against rg -F -f" "$pin" "$(jestsift sample "$input")" "$(rg_run sample)"
  fi
done
pair "jestsift --jobs 1 against grep -F -f" all "$(jestsift sample "$input" --jobs 1)" "$(grep_run sample)"
for set in plus10k plus100k; do
  pair "jestsift --jobs 1, $set against the sample set" all \
    "$(jestsift "$set" "$input" --jobs 1)" "$(jestsift sample "$input" --jobs 1)"
  pair "jestsift, $set against the sample set" all \
    "$(jestsift "$set" "$input")" "$(jestsift sample "$input")"
  pair "grep -F -f, $set against the sample set" all "$(grep_run "$set")" "$(grep_run sample)"
done
pair "jestsift --jobs 1 --report against none" all \
  "$(jestsift sample "$input" --jobs 1 --report "'$work/report.txt'")" "$(jestsift sample "$input" --jobs 1)"
pair "jestsift --report against none" all \
  "$(jestsift sample "$input" --report "'$work/report.txt'")" "$(jestsift sample "$input")"
pair "jestsift --jobs 1, UTF-8 input against cp866" all \
  "$(jestsift sample "$work/input-utf8.txt" --jobs 1)" "$(jestsift sample "$input" --jobs 1)"
