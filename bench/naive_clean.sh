#!/usr/bin/env bash
# The yardstick of the sample rule set: what a user might write instead of
# jestsift, a page of awk over iconv. It drops the reader's header block,
# control lines, a greeting on the first text line, farewell lines,
# tearlines and origin lines, and every blank line after the first of a run.
#
#   bench/naive_clean.sh INFILE > OUTFILE
#
# INFILE and OUTFILE are code page 866 with CR LF; bench/left_by_kind.sh
# counts what each cleaning leaves.
set -euo pipefail
iconv -f cp866 -t utf-8 "$1" | tr -d '\r' | awk '
BEGIN { head = 1 }
/^\f/ { print; head = 1; subj = 0; text = 0; blank = 0; next }
head { if (/^ Subj :/) subj = 1; else if (subj && /^====/) head = 0; next }
/^@[A-Za-z-]+[: ]/ || /^SEEN-BY:/ { next }
/^---( |$)/ || /^ \* Origin:/ { next }
/^(С уважением|Всего (доброго|хорошего|наилучшего)|Пока|Bye|WBR|Best regards)/ { next }
!text && /^(Привет|Здравствуй|Приветствую|Добрый|Доброе|Hi|Hello)/ { text = 1; next }
/[^ \t]/ { text = 1; blank = 0; print; next }
!blank++ { print }
' | iconv -f utf-8 -t cp866 | sed 's/$/\r/'
