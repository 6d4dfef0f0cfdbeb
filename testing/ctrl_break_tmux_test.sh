#!/usr/bin/env bash
# Ctrl-Break and the final message on a real terminal: runs the fault probe
# in tmux, presses Ctrl-C as a user does, and reads the screen. Exit code 77
# (skipped) without tmux.
#   ctrl_break_tmux_test.sh <quillet_fault_probe>
set -euo pipefail

built=$1
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: the terminal tests are skipped"
  exit 77
fi

work=$(mktemp -d)
tmux_extra_conf=$'set -g monitor-bell on\nset -g bell-action any'
# shellcheck source=tmux_session.sh
. "$(dirname "$0")/tmux_session.sh"

# The probe runs from a copy, so that its .err and .exits files land here.
cp "$built" "$built.map" "$work/"
probe=./$(basename "$built")

start_session "$work"
watch_bells

wait_for '^\$'

# Besides the mode and the scroll region, the screen is cleared for the
# next case.
check_probe_restored() {
  check_restored "$1"
  clear_screen
}
window_bell() { [ "$(tmx display -p -t t:0 '#{window_bell_flag}')" = 1 ]; }

# 1. One press during a run that looks at the count after every step: the
#    run stops after the current step and the program ends normally. The
#    press rings the bell, which tmux flags on a window that is not in view.
type_line "$probe --poll-loop 400"
wait_for '^Loop started\.'
tmx new-window -d -t t:1
tmx select-window -t t:1
tmx send-keys -t t:0 C-c
wait_until "the bell of the press on the window out of view" window_bell
tmx select-window -t t:0
wait_for '^Normal shutdown\. Exit code: 0\.$'
screen | grep -q -E '^Process stopped by user! Step [0-9]+, count 0\.$' || fail "no stop after one press"
screen | grep -q 'Loop done' && fail "the loop ran on after the press"
expect_exit_code 0 "one press"
check_probe_restored "one press"

# 2. Nine quick presses during a run that never looks: two seconds after
#    the ninth the program ends at once with 130, the terminal handed back
#    and no exit procedure run. Each press waits for the bell of the one
#    before, as two signals that arrive before the first is taken reach
#    the program as one.
rm -f "$work/quillet_fault_probe.exits"
type_line "$probe --busy-loop 60"
wait_for '^Loop started\.'
for _ in $(seq 1 9); do press_ctrl_c; done
expect_exit_code 130 "nine presses"
screen | grep -q 'Loop done' && fail "nine presses did not stop the run"
screen | grep -q 'Normal shutdown' && fail "the forced end ran the termination sequence"
grep -q -x 'exit procedure ran' "$work/quillet_fault_probe.exits" 2>/dev/null &&
  fail "the forced end ran the exit procedures"
check_probe_restored "nine presses"

# 3. A run-time error waits for Enter on a terminal, then ends with its code.
#    While it waits, a typed key is echoed on a line of its own: a shell
#    that had come back would show it on its prompt line.
type_line "$probe --divide"
wait_for '^ERROR! Press <Enter> to exit\.\.\.'
screen | grep -q -E '^ERROR 200: ".*" at [0-9A-F]{4}:[0-9A-F]{4} !$' || fail "no error message"
screen | grep -q -E '^Line # [0-9]+ in fault_probe\.cpp$' || fail "no source line"
tmx send-keys -t t -l 'q'
wait_for '^(\$ )?q$'
screen | grep -q -x '\$ q' && fail "did not wait for Enter"
tmx send-keys -t t Enter
expect_exit_code 200 "the division by zero"
check_probe_restored "the division by zero"

# 4. SIGTERM and SIGQUIT end a run that looks through the termination
#    sequence, whose final line names the signal and the status the shell
#    sees: the program then ends by the signal itself, without a core file.
for signal in TERM QUIT; do
  type_line "sh -c 'echo \$\$ > probe.pid; exec $probe --poll-loop 400'"
  wait_for '^Loop started\.'
  kill -"$signal" "$(cat "$work/probe.pid")"
  status=$((128 + $(kill -l "$signal")))
  wait_for "^Program was stopped by SIG$signal\\. Exit code: $status\\.$"
  expect_exit_code "$status" "SIG$signal"
  check_probe_restored "SIG$signal"
done

# 5. A run that never looks is ended two seconds after SIGTERM, at once,
#    with the terminal handed back.
type_line "sh -c 'echo \$\$ > probe.pid; exec $probe --busy-loop 60'"
wait_for '^Loop started\.'
kill -TERM "$(cat "$work/probe.pid")"
expect_exit_code 255 "SIGTERM to a run that never looks"
screen | grep -q 'Program was stopped' && fail "the forced end ran the termination sequence"
check_probe_restored "SIGTERM to a run that never looks"

echo "ok: Ctrl-Break and the final message on a terminal"
