#!/usr/bin/env bash
# The manual page renders without a warning. Exit code 77 means skipped.
#
# Usage: man_page_test.sh PAGE
set -uo pipefail
page=$1
command -v groff >/dev/null || { echo "skipped: groff is not installed"; exit 77; }
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: man warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
  fi
fi
echo "manual page: renders without warnings"
