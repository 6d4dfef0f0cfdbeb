#!/usr/bin/env bash
# The manual page renders without a warning and names every switch that the
# program's help lists. Exit code 77 means skipped.
#
# Usage: man_page_test.sh PAGE PROGRAM
set -uo pipefail
page=$1
program=$2
command -v groff >/dev/null || { echo "skipped: groff is not installed"; exit 77; }

failures=0
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:" >&2
  echo "$warnings" >&2
  failures=$((failures + 1))
fi
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: man warns about $page:" >&2
    echo "$warnings" >&2
    failures=$((failures + 1))
  fi
fi

# The help's table: the forms stand before " - " at the start of a line.
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
forms=$("$program" --help | sed -n -E 's/^([^ ].{17}) - .*/\1/p' | sed -E 's/ +$//; s/ [A-Z]+$//')
[ -n "$forms" ] || { echo "FAIL: no switches in the help" >&2; exit 1; }
while IFS= read -r line; do
  IFS=',' read -ra names <<<"$line"
  for name in "${names[@]}"; do
    name=${name# }
    grep -q -F -e "$name" <<<"$text" || { echo "FAIL: the page lacks $name" >&2; failures=$((failures + 1)); }
  done
done <<<"$forms"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "manual page: renders without warnings and names every switch"
