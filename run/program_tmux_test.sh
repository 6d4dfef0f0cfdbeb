#!/usr/bin/env bash
# jestsift on a real terminal: runs it in tmux and reads the screen as a
# person sees it. Exit code 77 (skipped) without tmux.
#   program_tmux_test.sh <jestsift> <examples dir>
set -euo pipefail

program=$1
examples=$2
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: the terminal tests are skipped"
  exit 77
fi

work=$(mktemp -d)
# shellcheck source=../testing/tmux_session.sh
. "$(dirname "$0")/../testing/tmux_session.sh"

# The program directory: the program and the sample rules.
mkdir "$work/prog"
cp "$program" "$work/prog/jestsift"
cp "$examples"/*.dat "$work/prog/"
cp "$examples/messages.txt" "$work/prog/"
# A long input, a few seconds of work: the sample messages 16384 times over
# (120 MB). A run of it is still going when keys land after its first
# progress line.
cp "$examples/messages.txt" "$work/prog/long.txt"
for _ in $(seq 1 14); do
  cat "$work/prog/long.txt" "$work/prog/long.txt" >"$work/prog/double.txt"
  mv "$work/prog/double.txt" "$work/prog/long.txt"
done

start_session "$work/prog"
watch_bells

progress='^ *[0-9]+% \[ *[0-9]+/ *[0-9]+\]   (■|∙){50}$'
bottom_row_matches() { row 25 | grep -q -E "$1"; }

wait_for '^\$'

# 1. The banner and the help in their colours. The banner is looked at above
#    the about text: the help is long enough to scroll its first line away.
type_line "clear; ./jestsift x /A"
wait_for '^Normal shutdown. Exit code: 0.$'
screen | grep -q -x '>>>  Quillet, v1.02 dd 20000512  <<<' || fail "banner"
colours=$(tmx capture-pane -p -e -t t)
grep -q -F $'\e[97m>>>  Quillet' <<<"$colours" || fail "banner not in white"
grep -q -F $'\e[93mQuillet cleans Fidonet echomail' <<<"$colours" || fail "about not in yellow"
check_restored "the about text"
type_line "clear; ./jestsift"
# Without arguments nothing is filtered: a status of 2 says so.
wait_for '^Normal shutdown. Exit code: 2.$'
colours=$(tmx capture-pane -p -e -t t)
# The help is longer than the screen: its first lines have scrolled away,
# and the topmost line still shown begins the blue.
grep -q -E $'\e\\[34m[-/]' <<<"$colours" || fail "help not in blue"
check_restored "the help"

# 2. A whole run: removal lines above, the progress line on the bottom row;
#    at the end the screen scrolls once and shows the result.
type_line "clear; ./jestsift messages.txt out.txt"
wait_for '^Normal shutdown. Exit code: 0.$'
screen | grep -q -E "$progress" || fail "no progress line after the run"
screen | grep -q -F 'Deleted (si)" * Origin:' || fail "no removal lines"
screen | grep -q -x 'Result=0' || fail "no result line"
[ -s out.txt ] 2>/dev/null || [ -s "$work/prog/out.txt" ] || fail "no output written"
check_restored "a whole run"

# 2. The terminal's history holds every removal line of the run, in order,
#    as the plain console text (standard error into a file) has them; the
#    screen is drawn on standard error, so `2>file` takes the plain text
#    and draws nothing.
type_line "clear; ./jestsift messages.txt plain-out.txt 2>plain.log; echo plain-done"
wait_for '^plain-done$'
screen | grep -q 'Deleted' && fail "the screen was drawn with standard error in a file"
grep -q -F $'\e' "$work/prog/plain.log" && fail "escape sequences in the console text of a file"
grep -q -a -x 'Work done.' "$work/prog/plain.log" || fail "no plain console text in the file"
# A terminal shows a form feed as its PC glyph.
grep -a '^Deleted ' "$work/prog/plain.log" | sed $'s/\f/♀/g' >"$work/plain-removals"
[ "$(wc -l <"$work/plain-removals")" -gt 100 ] || fail "too few removal lines in the sample run"
clear_screen
tmx clear-history -t t
type_line "./jestsift messages.txt history-out.txt"
wait_for '^Normal shutdown. Exit code: 0.$'
# The history holds each line as the screen showed it, cut at 80 columns
# (capture-pane drops the blanks that end a row): a row that begins no line
# of its own goes on the removal line above it.
join_rows() {
  local held='' line started=''
  while IFS= read -r line; do
    if [[ $held =~ ^(Deleted|Stopped|Kept)\ \( ]] &&
      ! [[ $line =~ ^(Deleted\ \(|Stopped\ \(|Kept\ \(|Filtering|\.\.\.\ |[0-9\ ]+%|Result=|$) ]]; then
      # The row above was full: the blanks capture-pane dropped come back.
      held=$(printf '%-80s' "$held")$line
      continue
    fi
    [ -n "$started" ] && printf '%s\n' "$held"
    held=$line
    started=1
  done
  printf '%s\n' "$held"
}
tmx capture-pane -p -S - -t t | join_rows | grep '^Deleted ' >"$work/history-removals"
cmp -s "$work/plain-removals" "$work/history-removals" ||
  fail "the terminal's history lacks removal lines: $(diff "$work/plain-removals" "$work/history-removals" | head -5)"

# 2a. Lines that come faster than the terminal is drawn are skipped: the
#     history says how many where they were, and the end of the run says
#     it again.
: >"$work/prog/fast.txt"
for _ in $(seq 1 64); do cat "$work/prog/messages.txt" >>"$work/prog/fast.txt"; done
clear_screen
type_line "./jestsift fast.txt fast-out.txt"
wait_for '^Normal shutdown. Exit code: 0.$'
note='^\.\.\. [0-9,]+ lines not shown: --report FILE keeps them all$'
screen | grep -q -E "$note" || fail "the end of a fast run does not say how many lines were not shown"
[ "$(tmx capture-pane -p -J -S - -t t | grep -c -E "$note")" -ge 2 ] ||
  fail "the history does not note the lines not shown where they were"

# 2b. Russian removal lines read as Russian, in a UTF-8 locale and in the C
#     locale alike (a terminal gets UTF-8 there too).
# The screen is cleared first: the run before left its last line on it,
# which the wait must not take for this run's.
for locale in C.UTF-8 C; do
  clear_screen
  type_line "LC_ALL=$locale ./jestsift messages.txt out-$locale.txt"
  wait_for '^Normal shutdown. Exit code: 0.$'
  screen | grep -q -x -F 'Deleted (si)" * Origin: Веб-гейт (2:5020/400)" as a service info!' ||
    fail "Russian removal line in the $locale locale"
done

# 2b. A UTF-8 message reads as it was written: its removal line, and its
#     surviving text on standard output, which is the terminal. (Six
#     greetings, so that the last removal lines stay on the screen when it
#     scrolls at the end.)
printf '%s\r\n' 'Привет, All!' 'Привет, All!' 'Привет, All!' 'Привет, All!' 'Привет, All!' \
  'Привет, All!' 'Текст письма, набранный в UTF-8.' >"$work/prog/utf8.txt"
for locale in C.UTF-8 C; do
  type_line "clear; LC_ALL=$locale ./jestsift utf8.txt"
  wait_for '^Normal shutdown. Exit code: 0.$'
  screen | grep -q -x -F 'Deleted (f)"Привет, All!" cause of "Привет, All"!' ||
    fail "the removal line of a UTF-8 message in the $locale locale"
  screen | grep -q -x -F 'Текст письма, набранный в UTF-8.' ||
    fail "the text of a UTF-8 message on standard output in the $locale locale"
done

# 3. During a long run the bottom row keeps the progress line while the
#    removal lines scroll above it. Keys that are not Esc, an arrow key's
#    sequence among them, are read and passed over: the run goes to its end.
type_line "clear; ./jestsift long.txt long-out.txt"
wait_for "$progress"
wait_for 'Deleted \('
wait_until "the progress line on the bottom row during the run" bottom_row_matches "$progress"
row 24 | grep -q -E "$progress" && fail "the progress line scrolled with the messages"
tmx send-keys -t t Up Left x Enter
wait_for '^Normal shutdown. Exit code: [0-9]+.$' 300
screen | grep -q 'Process stopped by user!' && fail "a key that is not Esc stopped the run"
screen | grep -q -x 'Normal shutdown. Exit code: 0.' || fail "the run with keys typed did not end well"
expect_exit_code 0 "keys that are not Esc"
check_restored "keys that are not Esc"

# 3a. Esc stops a long run after the current line.
type_line "clear; ./jestsift long.txt long-out.txt"
wait_for "$progress"
tmx send-keys -t t Escape
wait_for '^Process stopped by user!$'
wait_for '^Normal shutdown. Exit code: 130.$'
expect_exit_code 130 "Esc"
check_restored "Esc"

# 4. One Ctrl-C during a long run stops it after the current line, with the
#    bell, the stop message and the exit code of a stopped run.
type_line "clear; ./jestsift long.txt long-out.txt"
wait_for "$progress"
press_ctrl_c
wait_for '^Process stopped by user!$'
wait_for '^Normal shutdown. Exit code: 130.$'
expect_exit_code 130 "Ctrl-C"
check_restored "Ctrl-C"

# 5. Nine quick presses while nothing takes them: the program writes its
#    output to a pipe that nobody reads, and waits in that write once the
#    pipe is full (a wait for input keeps the stop keys alive, a blocked
#    write does not). Two seconds after the ninth, once the write in
#    progress has had its time, it hands the terminal back and ends with
#    130, running none of its exit steps: no final message, and no settings
#    file written (a run that ends normally writes a missing one). The pipe
#    is held open by this script, outside the session, where Ctrl-C does not
#    reach.
mkfifo "$work/prog/stalled"
exec 7<>"$work/prog/stalled"
rm -f "$work/prog/jestsift.ini"
type_line "clear; ./jestsift long.txt - >stalled"
wait_for '^Filtering\.\.\.$'
sleep 1
for _ in $(seq 1 9); do press_ctrl_c; done
expect_exit_code 130 "nine Ctrl-C while nothing looks"
exec 7>&-
screen | grep -q 'Normal shutdown' && fail "the forced end ran the exit steps"
[ -e "$work/prog/jestsift.ini" ] && fail "the forced end wrote the settings"
check_restored "the forced end"

# 6. Standard input as the input: the progress line counts the lines read.
type_line "clear; cat long.txt | ./jestsift - long-out.txt"
wait_until "the line count on the bottom row" bottom_row_matches '^ *[0-9]+ lines read$'
tmx send-keys -t t Escape
wait_for '^Normal shutdown. Exit code: [0-9]+.$'
check_restored "standard input"

# 7. Quiet and successful: not a word, as cron wants it.
type_line "clear; ./jestsift -q messages.txt out.txt; echo quiet-rc=\$?"
wait_for '^quiet-rc=0$'
screen | grep -q -E 'Quillet|Deleted|Filtering|Result=|lines read|%|Normal shutdown' &&
  fail "quiet run showed more"
check_restored "a quiet run"

# 7a. Ctrl-C in a shell loop ends the loop: the program ends by the signal,
#     after its exit steps, so the shell learns of the interrupt.
type_line "clear; for f in long.txt long.txt long.txt; do ./jestsift \$f loop-out.txt; echo after-\$f; done; echo loop-done"
wait_for "$progress"
press_ctrl_c
wait_for '^Normal shutdown. Exit code: 130.$'
expect_exit_code 130 "Ctrl-C in a loop"
screen | grep -q -E '^after-|^loop-done$' && fail "the loop went on after Ctrl-C"
check_restored "Ctrl-C in a loop"

# 7b. A background job draws no screen and reads no key: its console text
#     comes as plain lines, and the terminal's mode is left alone.
type_line "clear; ./jestsift messages.txt bg-out.txt & wait; echo bg-done"
wait_for '^bg-done$'
screen | grep -q -E "$progress" && fail "a background job drew the progress line"
screen | grep -q -x 'Work done.' || fail "a background job showed no plain console text"
check_restored "a background job"

# 8. A terminal as standard input is refused: there is no way to end it
#    while the keys stop the run.
type_line "clear; ./jestsift - out.txt; echo rc=\$?"
wait_for '^rc=2$'
screen | grep -q -x 'jestsift: standard input is a terminal: pipe the messages in or give an infile' ||
  fail "no usage error for a terminal as standard input"
screen | grep -q -x "Try 'jestsift --help'." || fail "no hint after the usage error"

echo "jestsift on a terminal: all checks passed"
