// End-to-end test support for runs on bases: a program directory holding
// the sample rule set and the echo that a real tosser made
// (bases/fixtures) as a JAM base, a *.MSG folder and a packet, and what
// the tests read back from a run's output and state file.
#ifndef QUILLET_RUN_BASE_RUN_TEST_FIXTURE_H_
#define QUILLET_RUN_BASE_RUN_TEST_FIXTURE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bases/base_test_fixture.h"
#include "run/program_test_fixture.h"

namespace quillet {

std::string ReadFileBytes(const std::filesystem::path& path);

// The messages of an output, each without the empty line that a run puts
// before its first one.
std::vector<std::string> MessagesOf(const std::string& output);

// The number of the last message that --new remembers for the base whose
// key (the real path of its header file or folder) is `key` in the state
// file's text `state`; 0 for none.
std::uint32_t RememberedNumber(const std::string& state, const std::string& key);

class BaseRunTest : public ProgramTest {
 protected:
  void SetUp() override;

  // The fixture's JAM base, by the path of its files without extension.
  std::string Jam() const { return File("jam/ru.linux.chainik"); }
  // The key of a JAM base in the state file: the real path of its .jhr.
  std::string JamKey(const std::string& base) const;

  // A run whose home is the program directory, as Run's is.
  testing::ProgramRun HomeRunOf(std::vector<std::string> arguments) const;

  // What two runs without --new write into one file: the messages up to
  // number `split` of `base`, then those after it.
  std::string SplitRuns(const std::string& base, std::uint32_t split);
  // What a run without --new writes into a new file: the messages of
  // `base` from number `first` on.
  std::string RunFrom(const std::string& base, std::uint32_t first);

  // Writes a JAM base of `specs` as `name` (.jhr, .jdt, .jdx) into the
  // program directory; its path without extension.
  std::string PutJam(const std::string& name, const std::vector<testing::JamMessageSpec>& specs);

  // Every file of the folder `dir` of the program directory and its bytes.
  std::vector<std::pair<std::string, std::string>> FilesOf(const std::string& dir) const;
};

}  // namespace quillet

#endif  // QUILLET_RUN_BASE_RUN_TEST_FIXTURE_H_
