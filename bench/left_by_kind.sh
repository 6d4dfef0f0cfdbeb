#!/usr/bin/env bash
# Counts what a cleaned message file still holds that is not content, by
# kind of line: the reader's header lines, control lines (kludges and
# SEEN-BY), greetings among the first three text lines of a message,
# farewells among its last six, tearlines and origin lines. Quoted lines
# are not counted.
#
#   bench/left_by_kind.sh FILE...
#
# FILE is code page 866, its messages separated by form-feed lines, as
# jestsift or bench/naive_clean.sh writes it.
set -euo pipefail
for file in "$@"; do
  iconv -f cp866 -t utf-8 "$file" | tr -d '\r' | awk -v name="$file" '
  function text(s) { return s ~ /[^ \t]/ && s !~ /^ ?[A-Za-zА-Яа-яЁё]*>/ }
  function flush(   i, k) {
    k = 0
    for (i = 1; i <= n && k < 3; i++) {
      if (!text(line[i])) continue
      k++
      if (line[i] ~ /^(Привет|привет|Здравствуй|здравствуй|Здравствуйте|Здорово|Приветствую|Салют|Доброе|Доброго|Добрый|Доброй|Hi|hi|Hello|hello|Hallo|Greetings|Good (morning|day|evening)|Dear)([ ,.!]|$)/) greeting++
    }
    k = 0
    for (i = n; i >= 1 && k < 6; i--) {
      if (!text(line[i])) continue
      k++
      if (line[i] ~ /^(С уважением|с уважением|С наилучшими|С приветом|Всего (доброго|хорошего|наилучшего)|Пока|пока|Удачи|Счастливо|До свидания|До встречи|Bye|bye|WBR|Best regards|Regards|Cheers|Sincerely)([ ,.!]|$)/) farewell++
    }
    n = 0
  }
  /^\f/ { flush(); messages++; next }
  { lines++; line[++n] = $0 }
  /^( From :| To   :| Subj :|Subj:|= [A-Z0-9._-]+ =)/ { header++ }
  /^@[A-Za-z-]+[: \t]/ || /^\001/ { kludge++ }
  /^SEEN-BY:/ { seenby++ }
  /^[ \t]*(---|-\+-)( |$)/ { tearline++ }
  /^[ \t]*[*+] Origin/ { origin++ }
  END {
    flush()
    printf "%s: %d messages, %d lines; left: header %d, control %d, greeting %d, farewell %d, tearline %d, origin %d\n", name, messages, lines, header, kludge + seenby, greeting, farewell, tearline, origin
  }'
done
