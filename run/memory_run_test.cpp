// The program against the memory it may use: an endless input or one larger
// than a limit set for the process ends with run-time error 203 and its
// report, quickly, where the host would otherwise end it without a word.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/program_runner.h"
#include "testing/sanitizers.h"

namespace quillet {
namespace {

// A memory cgroup of its own for a child, made where the host lets the test
// make one (as root, with the memory controller at hand); removed again when
// the object goes.
class MemoryCgroup {
 public:
  explicit MemoryCgroup(std::uint64_t limit) {
    namespace fs = std::filesystem;
    const std::string name = "quillet-test-" + std::to_string(std::random_device{}());
    std::error_code error;
    // The older hierarchy, then the unified one at the test's own cgroup.
    std::vector<fs::path> places = {"/sys/fs/cgroup/memory"};
    std::ifstream membership("/proc/self/cgroup");
    for (std::string line; std::getline(membership, line);) {
      if (line.rfind("0::", 0) == 0) places.push_back(fs::path("/sys/fs/cgroup") / line.substr(4));
    }
    for (const fs::path& place : places) {
      const fs::path dir = place / name;
      if (!fs::create_directory(dir, error)) continue;
      const bool older = fs::exists(dir / "memory.limit_in_bytes");
      std::ofstream limit_file(dir / (older ? "memory.limit_in_bytes" : "memory.max"));
      limit_file << limit << std::flush;
      if (limit_file && fs::exists(dir / "cgroup.procs")) {
        dir_ = dir.string();
        return;
      }
      limit_file.close();
      fs::remove(dir, error);
    }
  }
  ~MemoryCgroup() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove(dir_, ignored);
  }
  MemoryCgroup(const MemoryCgroup&) = delete;
  MemoryCgroup& operator=(const MemoryCgroup&) = delete;

  // The cgroup's directory; empty when none could be made.
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

class MemoryRunTest : public ProgramTest {
 protected:
  // Runs jestsift on INPUT in the shell line `setup`.
  testing::ProgramResult RunWith(const std::string& setup, const std::string& input) {
    testing::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", setup + " && exec ./jestsift \"$0\" out.txt", input};
    run.directory = dir_.path();
    return testing::RunProgram(run);
  }

  void ExpectReport203(const testing::ProgramResult& result) {
    EXPECT_EQ(result.exit_code, 203) << result.err;
    EXPECT_EQ(result.term_signal, 0);
    EXPECT_NE(result.err.find(Shown("\nERROR 203: ")), std::string::npos) << result.err;
    const std::string report = Get("jestsift.err");
    EXPECT_NE(report.find(", ERROR # 203 : "), std::string::npos) << report;
    // A new .err file takes the console's line end, as the log files do.
    EXPECT_NE(report.find(Shown("\nLine # ")), std::string::npos) << report;
    EXPECT_LE(Get("out.txt").size(), 2u);  // no message was written
  }
};

TEST_F(MemoryRunTest, AnInputBeyondAnAddressSpaceLimitEndsWithError203AndItsReport) {
  // Its shadow memory does not fit an address-space limit.
  if (testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  // A sparse file: large without taking room on the disk.
  Put("big.txt", "");
  std::filesystem::resize_file(File("big.txt"), std::uintmax_t{2} << 30);
  for (const std::string& input : {std::string("/dev/zero"), File("big.txt")}) {
    SCOPED_TRACE(input);
    std::filesystem::remove(File("jestsift.err"));
    ExpectReport203(RunWith("ulimit -v 524288", input));
  }
}

// A cgroup's limit is not seen by the allocator: past it the kernel ends the
// process without a word, unless the program stops before.
TEST_F(MemoryRunTest, AnEndlessInputInAMemoryCgroupEndsWithError203AndItsReport) {
  const MemoryCgroup cgroup(std::uint64_t{256} << 20);
  if (cgroup.dir().empty()) GTEST_SKIP() << "no memory cgroup can be made here (root only)";
  const std::string join = "echo $$ > " + cgroup.dir() + "/cgroup.procs";
  testing::ProgramRun probe;
  probe.program = "/bin/sh";
  probe.arguments = {"-c", join};
  if (testing::RunProgram(probe).exit_code != 0) {
    GTEST_SKIP() << "a process cannot join the cgroup made at " << cgroup.dir();
  }
  ExpectReport203(RunWith(join, "/dev/zero"));
}

// Threads take memory before they do any work: their stacks and allocator
// arenas the address space, their batches in flight the memory a cgroup
// allows. The run takes as many workers as fit, an explicit --jobs too, and
// says so once, where it would otherwise be killed or end with 203.
TEST_F(MemoryRunTest, AMemoryLimitTakesWorkersAwayInsteadOfEndingTheRun) {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += "\f" + std::to_string(i) + "\r\n" + std::string(4000, 'a' + i % 26) + "\r\n";
  }
  Put("in.txt", input);
  // Rules that remove nothing, so that a run that filters all ends with 0.
  Put("filter.dat", "");
  Put("names.dat", "");
  ASSERT_EQ(Run({"-j", "1", "in.txt", "one.txt"}).exit_code, 0);
  const MemoryCgroup cgroup(std::uint64_t{30} << 20);
  struct Case {
    const char* what;
    bool in_cgroup;
    std::uint64_t address_space;
  };
  const Case cases[] = {
      {"a memory cgroup of 30 MB", true, 0},
      {"an address-space limit of 600 MB", false, std::uint64_t{600} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.in_cgroup && cgroup.dir().empty()) continue;  // root only
    // The sanitizer's own memory (its shadow, its quarantine) fits neither
    // limit.
    if (testing::kAddressSanitizer) continue;
    std::filesystem::remove(File("out.txt"));
    testing::ProgramRun run = RunOf({"-j", "15", "in.txt", "out.txt"});
    run.environment.emplace_back("QUILLET_HOME=");
    if (c.in_cgroup) run.cgroup = cgroup.dir();
    run.address_space_limit = c.address_space;
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 2000);
    EXPECT_EQ(result.term_signal, 0);
    const std::size_t said = result.err.find(" of 15 filter threads: filtering on ");
    EXPECT_NE(said, std::string::npos) << result.err.substr(0, 2000);
    EXPECT_EQ(result.err.find(" of 15 filter threads", said + 1), std::string::npos);
    EXPECT_TRUE(Get("out.txt") == Get("one.txt"));
  }
}

}  // namespace
}  // namespace quillet
