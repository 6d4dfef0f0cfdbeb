# Shared by the terminal tests: a tmux session of 80 x 25 with a plain shell,
# and the verbs that read its screen as a person sees it. Source it after
# setting `socket` (a name of the test's own) and `work` (a scratch
# directory); `tmux_extra_conf` may hold further tmux settings.
#   start_session DIR   starts the session with the shell in DIR
#   screen, row N       what the screen shows, whole or one row
#   wait_for PATTERN    waits (20 s at most) for a line matching PATTERN
#   type_line TEXT      types TEXT and Enter
#   expect_exit_code N WHAT  the command that just ended exited with N
#   check_restored WHAT the terminal is back in its normal mode and its
#                       scroll region covers the whole screen

export LC_ALL=C.UTF-8
tmx() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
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
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  exit 1
}
wait_for() {
  for _ in $(seq 1 400); do
    if screen | grep -q -E -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for: $1"
}
type_line() {
  tmx send-keys -t t -l "$1"
  tmx send-keys -t t Enter
}

expect_exit_code() {
  type_line "echo \"rc=\$?\""
  wait_for '^rc=[0-9]+$'
  screen | grep -q -x "rc=$1" || fail "exit code is not $1 after $2"
}

check_restored() {
  type_line "clear; stty -a | tr -s ' ;' '\n\n' | grep -x -E -- '-?(icanon|echo)' | tr '\n' ' '; echo MODE"
  # The answer's own line, not the typed command that ends with "MODE" too.
  wait_for '^-?icanon -?echo MODE$'
  screen | grep -q -E '^icanon echo MODE$' || fail "terminal mode not restored after $1"
  type_line "seq 1 30"
  wait_for '^30$'
  [ "$(row 24)" = "30" ] || fail "scroll region not restored after $1"
  return 0
}
