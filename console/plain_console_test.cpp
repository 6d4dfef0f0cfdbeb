// The console without a terminal, as under cron or CI: the console demo run
// as a child process with no controlling terminal and its streams piped.
#include <string>

#include <gtest/gtest.h>

#include "support/cp866_literal.h"
#include "testing/program_runner.h"

namespace quillet {
namespace {

testing::ProgramResult RunDemo(std::vector<std::string> arguments) {
  testing::ProgramRun run;
  run.program = testing::BinaryDir() + "/console/console_demo";
  run.arguments = std::move(arguments);
  run.environment = {"TERM=xterm"};
  return testing::RunProgram(run);
}

TEST(PlainConsoleTest, TextGoesToStandardErrorPlainlyWithoutProgressLine) {
  const testing::ProgramResult result = RunDemo({"run", "40"});
  EXPECT_EQ(result.exit_code, 0);
  // Message text for standard output, not a terminal: the bytes unchanged.
  EXPECT_EQ(result.out, "Текст письма\r\n"_cp866);
  const std::string& err = result.err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "an escape sequence";
  EXPECT_EQ(err.find("% ["), std::string::npos) << "a progress line";
  EXPECT_EQ(err.find("\xFE\xFE"), std::string::npos) << "a progress bar";
  EXPECT_NE(err.find("Console demo\r\n\r\nFiltering...\r\nDeleted (demo) line 1\r\n"),
            std::string::npos);
  EXPECT_NE(err.find("Deleted (demo) line 7\r\nError at line 7\r\n"), std::string::npos);
  // Code page 866 bytes as they are: data is never recoded.
  EXPECT_NE(err.find("Привет, мир! ■∙\r\n"_cp866), std::string::npos);
  EXPECT_NE(err.find("Press Esc to end\r\nEsc pressed\r\n\r\nWork done.\r\n"), std::string::npos);
}

TEST(PlainConsoleTest, StandardOutputTakesTheConsoleTextWhenAsked) {
  const testing::ProgramResult result = RunDemo({"run", "4", "stdout"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  EXPECT_NE(result.out.find("Deleted (demo) line 4\r\n"), std::string::npos);
  EXPECT_NE(result.out.find("Текст письма\r\n"_cp866), std::string::npos);
}

}  // namespace
}  // namespace quillet
