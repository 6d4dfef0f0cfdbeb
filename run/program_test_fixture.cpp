#include "run/program_test_fixture.h"

#include <filesystem>

#include "testing/crlf_lines.h"
#include "text/charset_convert.h"

namespace quillet {

void ProgramTest::SetUp() {
  const std::string program = testing::ExecutableName("jestsift");
  const std::filesystem::path built = std::filesystem::path(testing::BinaryDir()) / program;
  ASSERT_TRUE(std::filesystem::exists(built)) << "build jestsift first: " << built;
  std::filesystem::copy_file(built, dir_.File(program));
  const std::filesystem::path map = std::filesystem::path(testing::BinaryDir()) / "jestsift.map";
  if (std::filesystem::exists(map)) std::filesystem::copy_file(map, dir_.File("jestsift.map"));
}

std::string Shown(std::string_view text) {
  std::string shown;
  AppendFromCp866(text, testing::ChildConsoleCharset(), shown);
  return testing::ConsoleNl(shown);
}

bool ProgramTest::Exists(std::string_view name) const {
  return std::filesystem::exists(dir_.File(name));
}

testing::ProgramRun ProgramTest::RunOf(std::vector<std::string> arguments) const {
  testing::ProgramRun run;
  run.program = dir_.File("jestsift");
  run.arguments = std::move(arguments);
  run.directory = dir_.path();
  return run;
}

testing::ProgramResult ProgramTest::Run(std::vector<std::string> arguments, std::string input) {
  testing::ProgramRun run = RunOf(std::move(arguments));
  run.input = std::move(input);
  // The copy is a portable program: its home is its own directory, whatever
  // home the environment of the tests names.
  run.environment.emplace_back("QUILLET_HOME=");
  return testing::RunProgram(run);
}

}  // namespace quillet
