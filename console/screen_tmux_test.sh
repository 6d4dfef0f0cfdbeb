#!/usr/bin/env bash
# The console on a real terminal: runs the console demo in tmux and reads
# the screen as a person sees it. Exit code 77 (skipped) without tmux.
#   screen_tmux_test.sh <console_demo>
set -euo pipefail

demo=$1
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: the terminal tests are skipped"
  exit 77
fi

work=$(mktemp -d)
# shellcheck source=../testing/tmux_session.sh
. "$(dirname "$0")/../testing/tmux_session.sh"

start_session "$PWD"

wait_for '^\$'

# Besides the mode and the scroll region, no progress line is left over.
check_console_restored() {
  check_restored "$1"
  screen | grep -q -F '■' && fail "progress line left on screen after $1"
  return 0
}

# 1. Messages scroll in the rows above while the bottom row keeps the
#    progress line.
type_line "$demo run 60"
wait_for '^Press Esc to end'
bar=$(printf '■%.0s' $(seq 1 50))
[ "$(row 25)" = "100% [ 60/ 60]   $bar" ] || fail "bottom row is not the progress line"
screen | grep -q -x 'Deleted (demo) line 60' || fail "last message not shown"
screen | grep -q -x "Deleted (demo) line 31" && fail "the first lines of the message did not scroll away"
screen | grep -q 'Console demo' && fail "the screen was not cleared for the messages"

# 2. Colours reach the terminal.
colours=$(tmx capture-pane -p -e -t t)
grep -q -F $'\e[91mError at line 56' <<<"$colours" || fail "light red error line"
grep -q -F $'\e[93mA warning in yellow' <<<"$colours" || fail "yellow warning line"

# 3. Russian text in code page 866 appears as Russian, the console's own and
#    a message's written to standard output.
screen | grep -q -x 'Привет, мир! ■∙' || fail "Russian text"
screen | grep -q -x 'Part: «Юникод» €' || fail "a part in UTF-8"
screen | grep -q -x 'Текст письма' || fail "Russian message text on standard output"

# 4. An arrow key is not taken for Esc; a lone Esc is.
tmx send-keys -t t Up
tmx send-keys -t t Left
tmx send-keys -t t -l x
wait_for '^key 120$'
screen | grep -q 'Esc pressed' && fail "an arrow key was taken for Esc"
screen | grep -q -E '^key (27|91|65)$' && fail "an arrow key's bytes were taken as keys"
tmx send-keys -t t Escape
wait_for '^Work done\.$'
wait_for '^\$ ?$'
check_console_restored "the end"

# 5. "/StdOut" into a file: the text goes there plainly, the progress line
#    stays on the terminal.
type_line "clear; $demo run 60 stdout >$work/out.txt"
wait_for '^100% \[ 60/ 60\]'
screen | grep -q 'Deleted' && fail "console text on the screen with standard output redirected"
tmx send-keys -t t Escape
wait_for '^\$ ?$'
# The line ends as the host's text does: LF alone (a CR would fail -x).
grep -q -a -x 'Deleted (demo) line 60' "$work/out.txt" || fail "console text in standard output"
grep -q -a -F $'\e' "$work/out.txt" && fail "escape sequences in standard output"
grep -q -a -F '% [' "$work/out.txt" && fail "progress line in standard output"
check_console_restored "standard output into a file"

# 6. The terminal is restored when the program is ended by SIGTERM.
type_line "clear; bash -c 'echo \$\$ >$work/pid; exec $demo hang'"
wait_for '^Waiting for a signal'
kill -TERM "$(cat "$work/pid")"
wait_for '^\$ ?$'
check_console_restored "SIGTERM"

# 7. In the C locale a terminal still gets UTF-8.
type_line "clear; LC_ALL=C $demo run 60"
wait_for '^Press Esc to end'
screen | grep -q -x 'Привет, мир! ■∙' || fail "Russian text in the C locale"
tmx send-keys -t t Escape
wait_for '^\$ ?$'

# 8. On a terminal of 60 columns the progress line keeps its share and
#    counts; its bar is what is left of the row but the last column.
tmx resize-window -t t -x 60 -y 25
clear_screen
type_line "$demo run 60"
wait_for '^Press Esc to end'
narrow_bar=$(printf '■%.0s' $(seq 1 42))
[ "$(row 25)" = "100% [ 60/ 60]   $narrow_bar" ] || fail "progress line on 60 columns"
tmx send-keys -t t Escape
wait_for '^Work done\.$'
wait_for '^\$ ?$'
tmx resize-window -t t -x 80 -y 25

# 9. A terminal of a KOI8-R locale gets KOI8-R, drawn and flowing. The pane
#    shows UTF-8, so the bytes the program sends are read where tmux pipes
#    them.
koi8r_dir="$work/locales"
mkdir -p "$koi8r_dir"
if localedef -i ru_RU -f KOI8-R "$koi8r_dir/ru_RU.KOI8-R" >/dev/null 2>&1 &&
  [ -f "$koi8r_dir/ru_RU.KOI8-R/LC_CTYPE" ]; then
  clear_screen
  tmx pipe-pane -t t -o "cat >>$work/raw"
  type_line "LOCPATH=$koi8r_dir LC_ALL=ru_RU.KOI8-R $demo run 60"
  wait_for '^Press Esc to end'
  tmx send-keys -t t Escape
  wait_for '^\$ ?$'
  tmx pipe-pane -t t
  # "Привет, мир! ■∙" in KOI8-R.
  privet_koi8r=$(printf '\360\322\311\327\305\324, \315\311\322! \224\225')
  LC_ALL=C grep -q -a -F "$privet_koi8r" "$work/raw" || fail "no KOI8-R text on a KOI8-R terminal"
  LC_ALL=C grep -q -a -F 'Привет, мир!' "$work/raw" && fail "UTF-8 text on a KOI8-R terminal"
  check_console_restored "a KOI8-R terminal"
else
  echo "no KOI8-R locale can be made here (localedef, locales): that terminal is not tested"
fi

echo "PASS: the console on a terminal"
