# Shared by the terminal tests: a tmux session of 80 x 25 with a plain shell,
# and the verbs that read its screen as a person sees it. Source it after
# setting `work` (a scratch directory of the test's own, removed at the
# end); `tmux_extra_conf` may hold further tmux settings. The session runs
# on a server of its own, whose socket lies in `work`: tests running at the
# same time never meet.
#   start_session DIR   starts the session with the shell in DIR
#   screen, row N       what the screen shows, whole or one row
#   row_is N TEXT       whether row N shows TEXT
#   wait_for PATTERN [SECONDS]
#                       waits (60 s unless told) for a line matching
#                       PATTERN; wait for what only the program writes,
#                       never for text that the typed command holds too
#   wait_until WHAT CMD...
#                       waits (60 s) until CMD succeeds; CMD runs anew each
#                       time, so it is a function that reads the screen,
#                       never words expanded once (row_is N TEXT)
#   type_line TEXT      types TEXT and Enter
#   shell_mark          makes the shell print a line of its own and waits
#                       for it: everything typed before has run
#   clear_screen        clears the screen and waits until it is clear
#   watch_bells         from now on counts the bells the pane rings
#   press_ctrl_c        presses Ctrl-C and waits for its bell, so that no
#                       two presses reach the program as one signal
#   expect_exit_code N WHAT  the command that just ended exited with N
#   check_restored WHAT the terminal is back in its normal mode and its
#                       scroll region covers the whole screen

export LC_ALL=C.UTF-8
unset TMUX
socket=$work/tmux.socket
tmx() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

start_session() {
  tmx kill-server >/dev/null 2>&1 || true
  printf 'set -g status off\nset -sg escape-time 0\nset -g default-terminal screen\n%s\n' \
    "${tmux_extra_conf:-}" >"$work/tmux.conf"
  tmx new-session -d -s t -x 80 -y 25 -c "$1" \
    "env -i PATH=$PATH TERM=screen LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile"
}

screen() { tmx capture-pane -p -t t; }
row() { screen | sed -n "$1p"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  exit 1
}
wait_for() {
  local tries=$((${2:-60} * 20))
  for _ in $(seq 1 "$tries"); do
    if screen | grep -q -E -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for: $1"
}
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 1200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $what"
}
type_line() {
  tmx send-keys -t t -l "$1"
  tmx send-keys -t t Enter
}

# The marker lines are made by printf from two words, so the typed command
# never holds the line that is waited for.
marks=0
shell_mark() {
  marks=$((marks + 1))
  type_line "printf '%s-%s\\n' mark $marks"
  wait_for "^mark-$marks\$"
}
clear_screen() {
  marks=$((marks + 1))
  type_line "clear; printf '%s-%s\\n' cleared $marks"
  wait_until "a clear screen" row_is 1 "cleared-$marks"
}

watch_bells() {
  : >"$work/pane.raw"
  tmx pipe-pane -t t "cat >>'$work/pane.raw'"
}
bells() { tr -c -d '\a' <"$work/pane.raw" | wc -c; }
at_least_bells() { [ "$(bells)" -ge "$1" ]; }
press_ctrl_c() {
  local expected=$(($(bells) + 1))
  tmx send-keys -t t C-c
  wait_until "the bell of press $expected" at_least_bells "$expected"
}

expect_exit_code() {
  marks=$((marks + 1))
  type_line "printf 'rc%s=%s\\n' $marks \$?"
  wait_for "^rc$marks=[0-9]+\$"
  screen | grep -q -x "rc$marks=$1" || fail "exit code is not $1 after $2"
}

check_restored() {
  type_line "clear; stty -a | tr -s ' ;' '\n\n' | grep -x -E -- '-?(icanon|echo)' | tr '\n' ' '; echo MODE"
  # The answer's own line, not the typed command that ends with "MODE" too.
  wait_for '^-?icanon -?echo MODE$'
  screen | grep -q -E '^icanon echo MODE$' || fail "terminal mode not restored after $1"
  type_line "seq 1 30"
  wait_until "the last of 30 lines above the prompt on the bottom row (is the scroll region restored after $1?)" \
    scrolled_to_the_bottom
}
scrolled_to_the_bottom() { row_is 24 30 && row_is 25 '$'; }
