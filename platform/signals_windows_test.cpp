// Faults through the vectored exception handler, and the console control
// handler, on Windows. The faults run in the fault probe, a child process
// that starts as the program does; the control events cannot be raised
// without a console (as under wine in CI), so the handler is called as the
// system calls it, on a thread of its own.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "platform/signals_windows.h"
#include "support/error_text.h"
#include "support/map_lookup.h"
#include "support/number_text.h"
#include "testing/crlf_lines.h"
#include "testing/program_runner.h"
#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

int MarkedLine(std::string_view marker) {
  std::ifstream source(quillet::testing::SourceDir() + "/testing/fault_probe.cpp");
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(marker) != std::string::npos) return number;
  }
  ADD_FAILURE() << "no line marked " << marker;
  return -1;
}

TEST(SignalsWindowsTest, EveryFaultEndsWithItsCodeAndLine) {
  quillet::testing::TempDir dir;
  const std::string probe = quillet::testing::ExecutableName("quillet_fault_probe");
  const std::filesystem::path built =
      std::filesystem::path(quillet::testing::BinaryDir()) / "testing" / probe;
  ASSERT_TRUE(std::filesystem::exists(built)) << built;
  std::filesystem::copy_file(built, dir.File(probe));
  std::filesystem::copy_file(built.parent_path() / "quillet_fault_probe.map",
                             dir.File("quillet_fault_probe.map"));
  struct Case {
    std::string option;
    int code;
    std::string first_marker;
    std::string last_marker;
    // A fault reports from its exception handler, which runs none of the
    // exit procedures that write files; the others end in the program's
    // own flow.
    bool from_handler;
  };
  const Case cases[] = {
      {"--divide", 200, "FAULT-LINE: divide", "", true},
      {"--null", 216, "FAULT-LINE: null", "", true},
      {"--recurse", 202, "FAULT-RANGE-START: recurse", "FAULT-RANGE-END: recurse", true},
      {"--huge-alloc", 203, "FAULT-LINE: huge-alloc", "", false},
      {"--throw-range", 201, "FAULT-LINE: throw-range", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::filesystem::remove(dir.File("quillet_fault_probe.err"));
    std::filesystem::remove(dir.File("quillet_fault_probe.exits"));
    quillet::testing::ProgramRun run;
    run.program = dir.File("quillet_fault_probe");
    run.arguments = {c.option};
    run.directory = dir.path();
    const quillet::testing::ProgramResult result = quillet::testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, c.code) << result.err;
    const std::string text = ErrorText(static_cast<std::int16_t>(c.code));
    const std::size_t at = result.err.find(text + "\" at ");
    ASSERT_NE(at, std::string::npos) << result.err;
    const std::string address = result.err.substr(at + text.size() + 5, 9);
    std::string module;
    const std::int32_t line =
        MapLineOf(dir.File("quillet_fault_probe.map"), StrToAddress(address), module);
    const int first = MarkedLine(c.first_marker);
    const int last = c.last_marker.empty() ? first : MarkedLine(c.last_marker);
    EXPECT_GE(line, first) << result.err;
    EXPECT_LE(line, last) << result.err;
    EXPECT_EQ(module, "fault_probe.cpp");
    EXPECT_NE(result.err.find("Line # " + RealToStr(line, 1) + " in fault_probe.cpp\r\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(quillet::testing::CrLfLines(dir.Read("quillet_fault_probe.err")).size(), 5u);
    EXPECT_EQ(dir.Read("quillet_fault_probe.exits"), c.from_handler ? "" : "exit procedure ran\n");
  }
}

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
