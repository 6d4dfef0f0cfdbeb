// Ctrl-Break: the terminal's interrupt counted as the user's stop request.
//
// The handler only records: it adds the press to an atomic count and rings
// the bell; the main flow reads the count (CtrlBreakCount) or takes it and
// sets it back to 0 in one atomic exchange (CtrlBreakPressed), so a press
// that arrives at any moment is either seen now or stays for the next look.
//
// The stop at the limit (exit code 0) and the end requests SIGTERM and SIGHUP
// (exit code 255, "stopped by <Ctrl-Break>") must end the program through the
// normal termination sequence, whose exit procedures write the log files,
// the cached files and the error report. Running that sequence from a signal
// handler at an arbitrary instruction could re-enter the C library in the
// middle of a change to its own state (the heap, a stream): a corrupted heap
// or a deadlock just as the files are being written. So the hand-over is:
//
// 1. The request is recorded. The main flow honours it at its next look at
//    the count: CtrlBreakPressed and CtrlBreakCount end the program there,
//    between two lines, the cleanest point there is.
// 2. A run that never looks must still stop. The handler therefore ends the
//    program itself when the interrupted instruction lies in the program's
//    own code: the C library is then not in the middle of anything (the
//    program is single-threaded), so the exit procedures may use it. When
//    the interrupted instruction lies in a library, the handler tries again
//    a little later from a short timer, until one try finds the program in
//    its own code.
// 3. A program that stays in library code for two seconds is blocked in a
//    system call (a read that never returns), which holds no state of the
//    library half-changed: the stop goes ahead there.
//
// Once the termination sequence runs, further requests are ignored and the
// exit step holds the stop signals, so that nothing cuts an exit procedure
// short.
#include "support/ctrl_break.h"

#include <atomic>

#include "platform/signals.h"
#include "support/termination.h"

namespace quillet {

std::uint16_t CtrlBreakLimit = 9;

namespace {

constexpr int kNoStop = -1;
constexpr int kLimitStopCode = 0;
constexpr int kEndRequestCode = 255;
constexpr int kRetryMs = 20;
constexpr int kRetriesBeforeForcing = 100;  // two seconds

std::atomic<std::uint16_t> press_count{0};
std::atomic<int> stop_code{kNoStop};
std::atomic<bool> ending{false};
std::atomic<int> retries{0};
static_assert(std::atomic<std::uint16_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

ExitChainProc saved_exit_chain = nullptr;
bool started = false;

void RequestStop(int code) {
  int none = kNoStop;
  stop_code.compare_exchange_strong(none, code);
}

// Ends the program with the requested code; only the first caller goes on.
void StopNow() {
  if (ending.exchange(true)) return;
  Halt(stop_code.load());
}

void OnInterruption(platform::Interruption what, bool in_program) {
  if (ending.load()) return;
  switch (what) {
    case platform::Interruption::kInterrupt: {
      const auto presses = static_cast<std::uint16_t>(press_count.fetch_add(1) + 1);
      platform::RingBell();
      if (presses >= CtrlBreakLimit) RequestStop(kLimitStopCode);
      break;
    }
    case platform::Interruption::kEnd:
      RequestStop(kEndRequestCode);
      break;
    case platform::Interruption::kRetry:
      break;
  }
  if (stop_code.load() == kNoStop) return;
  if (in_program || retries.load() >= kRetriesBeforeForcing) {
    StopNow();
    return;  // another way out is already under way
  }
  retries.fetch_add(1);
  platform::StartRetryTimer(kRetryMs);
}

// Where the main flow looks at the count, a pending stop is honoured.
void HonourPendingStop() {
  if (stop_code.load() != kNoStop) StopNow();
}

// The exit step: the first of the termination sequence.
void CtrlBreakDone() {
  ending.store(true);
  platform::StopRetryTimer();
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

std::uint16_t CtrlBreakCount() {
  HonourPendingStop();
  return press_count.load();
}

bool CtrlBreakPressed() {
  HonourPendingStop();
  return press_count.exchange(0) != 0;
}

void SetCtrlBreakCountForTesting(std::uint16_t count) { press_count.store(count); }

}  // namespace quillet
