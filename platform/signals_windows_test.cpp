// The console control handler and the alarm on Windows. The control events
// cannot be raised without a console (as under wine in CI), so the handler
// is called as the system calls it, on a thread of its own. (The faults are
// shown by run_time_errors_windows_test.cpp.)
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "platform/signals_windows.h"

namespace quillet::platform {
namespace {

struct Delivered {
  std::atomic<int> interrupts{0};
  std::atomic<int> alarms{0};
};
Delivered delivered;

void Record(Interruption what) {
  if (what == Interruption::kInterrupt) ++delivered.interrupts;
  if (what == Interruption::kAlarm) ++delivered.alarms;
}

TEST(SignalsWindowsTest, CtrlCAndCtrlBreakAreTheInterruptUntilTheProgramEnds) {
  InstallInterruptHandlers(&Record);
  const auto press = [](DWORD event) {
    BOOL handled = FALSE;
    // The system runs the handler on a thread of its own.
    std::thread([&] { handled = ConsoleControlHandler(event); }).join();
    return handled;
  };
  EXPECT_TRUE(press(CTRL_C_EVENT));
  EXPECT_TRUE(press(CTRL_BREAK_EVENT));
  EXPECT_EQ(delivered.interrupts.load(), 2);
  StartAlarm(10);
  for (int waited = 0; delivered.alarms.load() == 0 && waited < 5000; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(delivered.alarms.load(), 1);
  // A cancelled alarm never arrives.
  StartAlarm(50);
  StopAlarm();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(delivered.alarms.load(), 1);
  // Ending: presses are swallowed, so that the default handling cannot end
  // the process in the middle of an exit procedure.
  RestoreInterruptDisposition();
  EXPECT_TRUE(press(CTRL_BREAK_EVENT));
  EXPECT_EQ(delivered.interrupts.load(), 2);
  EXPECT_FALSE(ConsoleControlHandler(0x7777));  // not a console event
}

}  // namespace
}  // namespace quillet::platform
