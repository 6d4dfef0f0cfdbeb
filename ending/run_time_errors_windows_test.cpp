// Faults through the vectored exception handler on Windows. They run in the
// fault probe, a child process that starts as the program does, and end
// with the run-time error's code, message and report, whose address the map
// file turns into the faulting line.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ending/error_text.h"
#include "ending/map_lookup.h"
#include "testing/crlf_lines.h"
#include "testing/program_runner.h"
#include "testing/temp_dir.h"
#include "text/number_text.h"

namespace quillet {
namespace {

int MarkedLine(std::string_view marker) {
  std::ifstream source(testing::SourceDir() + "/testing/fault_probe.cpp");
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(marker) != std::string::npos) return number;
  }
  ADD_FAILURE() << "no line marked " << marker;
  return -1;
}

TEST(RunTimeErrorsWindowsTest, EveryFaultEndsWithItsCodeAndLine) {
  testing::TempDir dir;
  const std::string probe = testing::ExecutableName("quillet_fault_probe");
  const std::filesystem::path built =
      std::filesystem::path(testing::BinaryDir()) / "testing" / probe;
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
    testing::ProgramRun run;
    run.program = dir.File("quillet_fault_probe");
    run.arguments = {c.option};
    run.directory = dir.path();
    const testing::ProgramResult result = testing::RunProgram(run);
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
    EXPECT_EQ(testing::CrLfLines(dir.Read("quillet_fault_probe.err")).size(), 5u);
    EXPECT_EQ(dir.Read("quillet_fault_probe.exits"), c.from_handler ? "" : "exit procedure ran\n");
  }
}

}  // namespace
}  // namespace quillet
