// Ctrl-Break: the terminal's interrupt counted as the user's stop request.
//
// The handlers only record: a press adds to an atomic count and rings the
// bell, an end request raises a flag. The main flow reads the count
// (CtrlBreakCount) or takes it and sets it back to 0 in one atomic exchange
// (CtrlBreakPressed), so a press that arrives at any moment is either seen
// now or stays for the next look; it ends the program for an end request
// where it calls HonourEndRequest. Every exit procedure (the log files, the
// settings, the final message) thus runs in the main flow, never inside a
// handler that may have interrupted the C library in the middle of a change
// to its own state.
//
// A program that never looks must still stop. The ninth unconsumed press and
// every end request set the forced end: an alarm two seconds later. When it
// rings and the main flow has neither taken the presses nor begun to end,
// the handler restores the terminal and ends the process at once with the
// forced end's code, running nothing of the program: only system calls that
// are safe in a handler. A write of the output that it cuts short is
// repaired by the next run that appends to the output
// (storage/append_record.h).
//
// Once the termination chain runs, further requests are ignored and the exit
// step holds the stop signals, so that nothing cuts an exit procedure short.
#include "ending/ctrl_break.h"

#include <atomic>

#include "ending/termination.h"
#include "platform/signals.h"

namespace quillet {

namespace {

constexpr int kNoForcedEnd = -1;
constexpr int kGraceMs = 2000;

std::atomic<std::uint16_t> press_count{0};
std::atomic<bool> end_requested{false};
std::atomic<int> forced_end_code{kNoForcedEnd};
std::atomic<bool> ending{false};
std::atomic<bool> interrupt_taken{false};
static_assert(std::atomic<std::uint16_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

ExitChainProc saved_exit_chain = nullptr;
bool started = false;

// Sets the forced end with `code` unless one is set already.
void SetForcedEnd(int code) {
  int none = kNoForcedEnd;
  if (!forced_end_code.compare_exchange_strong(none, code)) return;
  platform::StartAlarm(kGraceMs);
}

// Calls off a forced end set with `code`. The alarm is left to ring: with
// nothing set it does nothing, and stopping it here could stop the alarm of
// an end request that a handler set in between.
void CallOffForcedEnd(int code) {
  int expected = code;
  forced_end_code.compare_exchange_strong(expected, kNoForcedEnd);
}

void OnAlarm() {
  const int code = forced_end_code.load();
  if (code == kNoForcedEnd) return;
  platform::EmergencyExit(code);
}

void OnInterruption(platform::Interruption what) {
  if (ending.load()) return;
  switch (what) {
    case platform::Interruption::kInterrupt: {
      const auto presses = static_cast<std::uint16_t>(press_count.fetch_add(1) + 1);
      platform::RingBell();
      if (presses >= kCtrlBreakLimit) SetForcedEnd(kStoppedExitCode);
      break;
    }
    case platform::Interruption::kEnd:
      end_requested.store(true);
      SetForcedEnd(kEndRequestExitCode);
      break;
    case platform::Interruption::kAlarm:
      OnAlarm();
      break;
  }
}

// The exit step: the first of the termination chain.
void CtrlBreakDone() {
  ending.store(true);
  platform::StopAlarm();
  platform::RestoreInterruptDisposition();
  SetExitChain(saved_exit_chain);
}

}  // namespace

void CtrlBreakStart() {
  if (started) return;
  started = true;
  saved_exit_chain = ExitChain();
  SetExitChain(&CtrlBreakDone);
  platform::InstallInterruptHandlers(&OnInterruption);
}

std::uint16_t CtrlBreakCount() { return press_count.load(); }

bool CtrlBreakPressed() {
  if (press_count.exchange(0) == 0) return false;
  CallOffForcedEnd(kStoppedExitCode);
  interrupt_taken.store(true);
  return true;
}

bool InterruptTaken() { return interrupt_taken.load(); }

bool EndRequested() { return end_requested.load(); }

bool StopRequested() { return press_count.load() != 0 || end_requested.load(); }

void HonourEndRequest() {
  if (end_requested.load()) HaltBySignal(platform::FirstEndSignal());
}

void SetCtrlBreakCountForTesting(std::uint16_t count) { press_count.store(count); }

}  // namespace quillet
