// The run-time errors, the final message and the report as the user meets
// them: the fault probe (testing/fault_probe.cpp) starts the way the program
// does, faults, and ends; the tests read what it wrote to the console (the
// plain console on standard error), the .err file beside it and its exit
// code. The probe runs from a copy in a temporary directory, with its map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ending/error_text.h"
#include "ending/map_lookup.h"
#include "testing/crlf_lines.h"
#include "testing/pipe_source.h"
#include "testing/program_runner.h"
#include "testing/signal_runner.h"
#include "testing/temp_dir.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"
#include "text/number_text.h"

namespace quillet {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using quillet::testing::ProgramResult;
using quillet::testing::SignalPlan;
using quillet::testing::SignalToSend;

constexpr std::string_view kProbe = "quillet_fault_probe";
constexpr std::string_view kInformAndWait =
    "Please, inform author about this error!\r\nERROR! Press <Enter> to exit...\r\n";

// The line of the probe's source that carries `marker`.
int MarkedLine(std::string_view marker) {
  std::ifstream source(quillet::testing::SourceDir() + "/testing/fault_probe.cpp");
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(marker) != std::string::npos) return number;
  }
  ADD_FAILURE() << "no line marked " << marker;
  return -1;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) joined += part;
  return joined;
}

// "dd-mm-yyyy hh:mm:ss"
bool IsTimeStamp(std::string_view text) {
  if (text.size() != 19) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char expected = i == 2 || i == 5 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '9';
    if (expected == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != expected) return false;
  }
  return true;
}

class FaultProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built =
        std::filesystem::path(quillet::testing::BinaryDir()) / "testing" / kProbe;
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::filesystem::copy_file(built, dir_.File(kProbe));
    std::filesystem::path map = built;
    map += ".map";
    ASSERT_TRUE(std::filesystem::exists(map)) << "the build writes the probe's map: " << map;
    std::filesystem::copy_file(map, dir_.File(std::string(kProbe) + ".map"));
  }

  quillet::testing::ProgramRun ProbeRun(std::vector<std::string> arguments) const {
    quillet::testing::ProgramRun run;
    run.program = dir_.File(kProbe);
    run.arguments = std::move(arguments);
    run.directory = dir_.path();
    return run;
  }

  ProgramResult Run(std::vector<std::string> arguments) {
    return AsRead(quillet::testing::RunProgram(ProbeRun(std::move(arguments))));
  }

  ProgramResult RunWithSignals(std::vector<std::string> arguments, const SignalPlan& plan,
                               int* ms_after_last_signal = nullptr) {
    return AsRead(quillet::testing::RunProgramWithSignals(ProbeRun(std::move(arguments)), plan,
                                                          ms_after_last_signal));
  }

  // The probe's console text as these tests read it: the texts in code page
  // 866 and each line ending in CR LF, as the report holds them. The console
  // gives them in the locale's charset (UTF-8 for the C locale of the tests)
  // with the host's line end.
  static ProgramResult AsRead(ProgramResult result) {
    std::string text = DetectCharset(result.err) == Charset::kUtf8
                           ? Cp866Form(result.err, Charset::kUtf8)
                           : result.err;
    result.err.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result.err += '\r';
      result.err += text[i];
    }
    return result;
  }

  std::string Report() const { return dir_.Read(std::string(kProbe) + ".err"); }
  std::string Exits() const { return dir_.Read(std::string(kProbe) + ".exits"); }
  std::string MapFile() const { return dir_.File(std::string(kProbe) + ".map"); }

  quillet::testing::TempDir dir_;
};

// The address in "... at SSSS:OOOO ..." after `text`.
std::string AddressAfter(const std::string& output, std::string_view text) {
  const std::size_t at = output.find(std::string(text) + "\" at ");
  if (at == std::string::npos) return "";
  return output.substr(at + text.size() + 5, 9);
}

struct FaultCase {
  std::string option;
  int code;
  std::string first_line_marker;  // the source line that faults
  std::string last_line_marker;   // the end of the range it may lie in, or empty
  bool under_address_sanitizer;   // whether the case can run there
  // A fault reports from its signal handler, which runs none of the exit
  // procedures that write files; the others end in the program's own flow.
  bool from_signal;
  // Whether the address survives the top of a helper of parallel work,
  // where an exception arrives unwound: a fault's and a failed allocation's
  // do, the throw site of an exception thrown by the program does not.
  bool in_part;
};

// Where the probe fails: in the main flow, on a thread with only a helper
// scope, in a task of parallel work on a helper.
enum class FaultPlace { kMainFlow, kHelperScope, kParallelTask };

TEST_F(FaultProbeTest, EveryFaultEndsWithTheMessageTheReportAndItsCode) {
  const std::vector<FaultCase> cases = {
      {"--divide", 200, "FAULT-LINE: divide", "", true, true, true},
      {"--null", 216, "FAULT-LINE: null", "", true, true, true},
      {"--recurse", 202, "FAULT-RANGE-START: recurse", "FAULT-RANGE-END: recurse", true, true,
       true},
      // AddressSanitizer's allocator ends the program itself when an
      // allocation fails, and its shadow memory does not fit an
      // address-space limit: operator new never gets to fail there.
      {"--huge-alloc", 203, "FAULT-LINE: huge-alloc", "", false, false, true},
      {"--exhaust", 203, "FAULT-LINE: exhaust", "", false, false, true},
      {"--throw-bad-alloc", 203, "FAULT-LINE: throw-bad-alloc", "", true, false, false},
      {"--throw-range", 201, "FAULT-LINE: throw-range", "", true, false, false},
  };
  // In the main flow, and on a helper thread that hands its error over to
  // the main flow: the same end, reported once.
  for (const FaultPlace place :
       {FaultPlace::kMainFlow, FaultPlace::kHelperScope, FaultPlace::kParallelTask})
    for (const FaultCase& c : cases) {
      const bool in_part = place == FaultPlace::kParallelTask;
      SCOPED_TRACE(c.option + (place == FaultPlace::kHelperScope ? " on a helper thread"
                               : in_part                         ? " in a parallel task"
                                                                 : ""));
      if (kAddressSanitizer && !c.under_address_sanitizer) continue;
      if (in_part && !c.in_part) continue;
      std::filesystem::remove(dir_.File(std::string(kProbe) + ".err"));
      std::filesystem::remove(dir_.File(std::string(kProbe) + ".exits"));
      const ProgramResult result = place == FaultPlace::kMainFlow ? Run({c.option})
                                   : in_part                      ? Run({"--in-part", c.option})
                                                                  : Run({"--on-helper", c.option});
      EXPECT_EQ(result.exit_code, c.code);
      EXPECT_EQ(result.term_signal, 0);

      const std::string text = ErrorText(static_cast<std::int16_t>(c.code));
      const std::string address = AddressAfter(result.err, text);
      ASSERT_EQ(address.size(), 9u) << result.err;
      std::string module;
      const std::int32_t line = MapLineOf(MapFile(), StrToAddress(address), module);
      const int first = MarkedLine(c.first_line_marker);
      const int last = c.last_line_marker.empty() ? first : MarkedLine(c.last_line_marker);
      EXPECT_GE(line, first);
      EXPECT_LE(line, last);
      EXPECT_EQ(module, "fault_probe.cpp");

      EXPECT_EQ(result.err, Join({"\r\nERROR ", RealToStr(c.code, 1), ": \"", text, "\" at ",
                                  address, " !\r\nLine # ", RealToStr(line, 1),
                                  " in fault_probe.cpp\r\n", kInformAndWait}));

      const std::vector<std::string> report = testing::CrLfLines(Report());
      ASSERT_EQ(report.size(), 5u) << Report();
      EXPECT_TRUE(IsTimeStamp(report[0].substr(0, 19))) << report[0];
      EXPECT_EQ(report[0].substr(19),
                Join({", ERROR # ", RealToStr(c.code, 3), " : \"", text, "\" at ", address}));
      EXPECT_EQ(report[1], "WHERE: reported by ErrorDone from unit Error");
      EXPECT_EQ(report[2], "Line # " + RealToStr(line, 1) + " in module fault_probe.cpp");
      EXPECT_EQ(report[3].rfind("FreeMem = ", 0), 0u) << report[3];
      EXPECT_NE(report[3].find("  MaxMemBlock = "), std::string::npos) << report[3];
      EXPECT_EQ(report[4], std::string(80, '-'));
      EXPECT_EQ(Exits(), c.from_signal ? "" : "exit procedure ran\n");
    }
}

TEST_F(FaultProbeTest, TheDebugSwitchKeepsTheRunTimeEnvironmentsOwnLine) {
  const ProgramResult result = Run({"--divide", "--debug"});
  EXPECT_EQ(result.exit_code, 200);
  const std::string address = AddressAfter(result.err, ErrorText(200));
  ASSERT_EQ(address.size(), 9u) << result.err;
  const std::string tail =
      "ERROR! Press <Enter> to exit...\r\nRuntime error 200 at " + address + ".\r\n";
  ASSERT_GE(result.err.size(), tail.size());
  EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
}

TEST_F(FaultProbeTest, BeforeTheRunSwitchesToEnglishTheMessageIsRussian) {
  const ProgramResult result = Run({"--null", "--russian"});
  EXPECT_EQ(result.exit_code, 216);
  const std::string text = ErrorText(216);
  const std::string address = AddressAfter(result.err, text);
  ASSERT_EQ(address.size(), 0u);  // the Russian form says "по адресу"
  const std::string start =
      "\r\n" + std::string("ОШИБКА 216: \""_cp866) + text + std::string("\" по адресу "_cp866);
  EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
  EXPECT_NE(result.err.find("\r\nСтрока # "_cp866), std::string::npos);
  EXPECT_NE(result.err.find(" в модуле fault_probe.cpp\r\n"_cp866), std::string::npos);
  EXPECT_NE(result.err.find("Пожалуйста, сообщите об ошибке автору программы!\r\n"
                            "ОШИБКА! Нажмите <Enter> для выхода...\r\n"_cp866),
            std::string::npos);
  EXPECT_NE(Report().find("WHERE: сообщено ErrorDone из модуля Error\r\n"_cp866),
            std::string::npos);
}

TEST_F(FaultProbeTest, WithoutTheMapTheLineIsTheNegatedErrorCode) {
  std::filesystem::remove(MapFile());
  const ProgramResult result = Run({"--divide"});
  EXPECT_EQ(result.exit_code, 200);
  EXPECT_NE(result.err.find(" !\r\nLine # -2 in \r\n"), std::string::npos) << result.err;
  EXPECT_NE(Report().find("\r\nLine # -2 in module \r\n"), std::string::npos) << Report();
}

TEST_F(FaultProbeTest, AMapThatNeverEndsDoesNotHoldUpTheReport) {
  std::filesystem::remove(MapFile());
  ASSERT_TRUE(testing::MakeFifo(MapFile()));  // no writer ever comes
  const ProgramResult from_fifo = RunWithSignals({"--divide"}, {"", {}, 0, 10000});
  EXPECT_EQ(from_fifo.exit_code, 200);
  EXPECT_NE(from_fifo.err.find(" !\r\nLine # -106 in \r\n"), std::string::npos) << from_fifo.err;

  std::filesystem::remove(MapFile());
  std::filesystem::create_symlink("/dev/zero", MapFile());  // bytes without end
  const ProgramResult from_zero = RunWithSignals({"--divide"}, {"", {}, 0, 10000});
  EXPECT_EQ(from_zero.exit_code, 200);
  EXPECT_NE(Report().find("\r\nLine # -106 in module \r\n"), std::string::npos) << Report();
}

TEST_F(FaultProbeTest, AnErrFileThatCannotBeWrittenLeavesOnlyTheMessage) {
  std::filesystem::create_directory(dir_.File(std::string(kProbe) + ".err"));
  const ProgramResult result = Run({"--divide"});
  EXPECT_EQ(result.exit_code, 200);
  EXPECT_NE(result.err.find("ERROR! Press <Enter> to exit...\r\n"), std::string::npos);
}

TEST_F(FaultProbeTest, ASecondFaultWhileEndingStopsTheProcessAtOnce) {
  const ProgramResult result = Run({"--double-fault"});
  // The exit procedure that faults runs first; nothing after it does.
  EXPECT_EQ(result.exit_code, 200);
  EXPECT_EQ(result.term_signal, 0);
  EXPECT_EQ(Exits(), "faulting exit procedure\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Report(), "");
}

TEST_F(FaultProbeTest, NormalEndsShowTheShutdownMessageAndWriteNoReport) {
  struct HaltCase {
    std::string code;
    int exit_code;
    std::string message;
  };
  const std::vector<HaltCase> cases = {
      {"0", 0, "Normal shutdown. Exit code: 0."},
      {"3", 3, "Normal shutdown. Exit code: 3."},
      {"255", 255, "Program was stopped by <Ctrl-Break> !"},
      {"300", 234, "Normal shutdown. Exit code: 300."},  // too large for the host
  };
  for (const HaltCase& c : cases) {
    const ProgramResult result = Run({"--halt", c.code});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.code;
    EXPECT_EQ(result.err, "\r\n" + c.message + "\r\n") << c.code;
  }
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(Exits(),
            "exit procedure ran\nexit procedure ran\nexit procedure ran\n"
            "exit procedure ran\n");
}

// After the exit steps the program ends by the signal itself, so that the
// shell learns of it; the final line names it and the status the shell sees.
TEST_F(FaultProbeTest, EndRequestsStopTheProgramThroughTheTerminationSequence) {
  struct Case {
    SignalToSend signal;
    int number;
    std::string line;
  };
  for (const Case& c : {
           Case{SignalToSend::kTerminate, 15, "Program was stopped by SIGTERM. Exit code: 143."},
           Case{SignalToSend::kHangup, 1, "Program was stopped by SIGHUP. Exit code: 129."},
           Case{SignalToSend::kQuit, 3, "Program was stopped by SIGQUIT. Exit code: 131."},
       }) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(dir_.File(std::string(kProbe) + ".exits"));
    const ProgramResult result =
        RunWithSignals({"--poll-loop", "400"}, {"Loop started.", {c.signal}, 30, 10000});
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.term_signal, c.number);
    EXPECT_EQ(result.err, "Loop started.\r\n\r\n" + c.line + "\r\n");
    EXPECT_EQ(Exits(), "exit procedure ran\n");
  }
}

// A run that never looks is ended two seconds after the request, at once:
// no exit procedure runs, the terminal is handed back.
TEST_F(FaultProbeTest, AnEndRequestThatIsNotTakenEndsTheProgramAtOnce) {
  for (const SignalToSend signal : {SignalToSend::kTerminate, SignalToSend::kHangup}) {
    std::filesystem::remove(dir_.File(std::string(kProbe) + ".exits"));
    int ms_after = 0;
    const ProgramResult result =
        RunWithSignals({"--busy-loop", "30"}, {"Loop started.", {signal}, 30, 15000}, &ms_after);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_EQ(result.err, "Loop started.\r\n");
    EXPECT_EQ(Exits(), "");
    EXPECT_LT(ms_after, 10000);
  }
}

TEST_F(FaultProbeTest, OnePressStopsALoopThatLooksAtTheCountAfterItsStep) {
  const ProgramResult result =
      RunWithSignals({"--poll-loop", "400"}, {"Loop started.", {SignalToSend::kInterrupt}});
  EXPECT_EQ(result.exit_code, 0);
  const std::string stopped = "Process stopped by user! Step ";
  ASSERT_NE(result.err.find(stopped), std::string::npos) << result.err;
  // The count was taken: it reads 0 afterwards.
  EXPECT_NE(result.err.find(", count 0.\r\n\r\nNormal shutdown. Exit code: 0.\r\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("Loop done."), std::string::npos);
  EXPECT_EQ(Exits(), "exit procedure ran\n");
}

TEST_F(FaultProbeTest, TheNinthUnconsumedPressEndsARunThatNeverLooks) {
  const std::vector<SignalToSend> nine(9, SignalToSend::kInterrupt);
  // Busy in its own code or blocked in the C library, the program ends two
  // seconds after the ninth press, at once.
  for (const std::string loop : {"--busy-loop", "--sleep-loop"}) {
    std::filesystem::remove(dir_.File(std::string(kProbe) + ".exits"));
    int ms_after = 0;
    const ProgramResult result =
        RunWithSignals({loop, "30"}, {"Loop started.", nine, 20, 15000}, &ms_after);
    EXPECT_EQ(result.exit_code, 130) << loop;
    EXPECT_EQ(result.err, "Loop started.\r\n") << loop;
    EXPECT_EQ(Exits(), "") << loop;
    EXPECT_LT(ms_after, 10000) << loop;
  }
}

TEST_F(FaultProbeTest, TakingThePressesCallsTheForcedEndOff) {
  // All nine land before the run looks; once it has taken them, it works on
  // for longer than the forced end would have waited.
  const std::vector<SignalToSend> nine(9, SignalToSend::kInterrupt);
  const ProgramResult result =
      RunWithSignals({"--take-then-busy", "3"}, {"Loop started.", nine, 10, 15000});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err,
            "Loop started.\r\nTook the presses.\r\nLoop done.\r\n\r\n"
            "Normal shutdown. Exit code: 0.\r\n");
}

TEST_F(FaultProbeTest, EightPressesDoNotStopARunThatNeverLooks) {
  const std::vector<SignalToSend> eight(8, SignalToSend::kInterrupt);
  const ProgramResult result = RunWithSignals({"--busy-loop", "2"}, {"Loop started.", eight});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "Loop started.\r\nLoop done.\r\n\r\nNormal shutdown. Exit code: 0.\r\n");
}

}  // namespace
}  // namespace quillet
