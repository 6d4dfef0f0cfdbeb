// End-to-end test support: a temporary program directory holding a copy of
// the built jestsift, its rule files and settings, and runs of the program
// in it without a terminal.
#ifndef QUILLET_RUN_PROGRAM_TEST_FIXTURE_H_
#define QUILLET_RUN_PROGRAM_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/crlf_lines.h"
#include "testing/program_runner.h"
#include "testing/temp_dir.h"

namespace quillet {

// Console text as the program shows it in the tests' C locale: the code page
// 866 `text`, written with LF, in the charset of a child's console text
// (UTF-8 on POSIX) with the host's line end.
std::string Shown(std::string_view text);

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Lines joined with CR LF after each, as the text files are written.
  static std::string Lines(const std::vector<std::string>& lines) {
    return testing::CrLfText(lines);
  }

  // Writes `bytes` into the program directory.
  void Put(std::string_view name, std::string_view bytes) { dir_.Write(name, bytes); }
  std::string Get(std::string_view name) const { return dir_.Read(name); }
  std::string File(std::string_view name) const { return dir_.File(name); }
  bool Exists(std::string_view name) const;

  // A run of jestsift in the program directory, to be changed before it
  // starts.
  testing::ProgramRun RunOf(std::vector<std::string> arguments) const;
  // Runs jestsift in the program directory.
  testing::ProgramResult Run(std::vector<std::string> arguments, std::string input = {});

  testing::TempDir dir_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_PROGRAM_TEST_FIXTURE_H_
