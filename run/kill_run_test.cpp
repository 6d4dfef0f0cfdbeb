// Runs killed at random moments, end to end: two instances append to one
// output and one of them is killed with SIGKILL; after the next run the
// output holds whole messages only, every one of the survivor's and of the
// next run's and a prefix of the victim's, and no temporary file of the
// program is left beside it. And the settings and report write-back killed
// at every step that strace can stop them at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "run/tagged_messages_test_fixture.h"
#include "testing/signal_runner.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
class KillRunTest : public TaggedMessagesTest {
 protected:
  // What is wrong with `output` as the appends of the given instances: each
  // block a leading empty line or a whole message followed by its
  // form-feed line, every instance's messages in their order, those of
  // `whole` all of them; empty when nothing is.
  static std::string Problem(const std::string& output, const std::vector<std::vector<Block>>& runs,
                             const std::vector<bool>& whole) {
    std::vector<std::size_t> next(runs.size(), 0);
    Block current;
    for (std::string& line : testing::CrLfLines(output)) {
      if (current.empty() && line.empty()) continue;  // a run's leading line
      if (line != "\f") {
        current.push_back(std::move(line));
        continue;
      }
      bool found = false;
      for (std::size_t r = 0; r < runs.size() && !found; ++r) {
        if (next[r] < runs[r].size() && current == runs[r][next[r]]) {
          ++next[r];
          found = true;
        }
      }
      if (!found) return "torn or out of order: " + current.front().substr(0, 40);
      current.clear();
    }
    if (!current.empty()) return "ends inside a message: " + current.front().substr(0, 40);
    if (!output.ends_with("\r\n")) return "ends inside a line";
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (whole[r] && next[r] != runs[r].size()) {
        return "run " + std::to_string(r) + " lost messages from " + std::to_string(next[r]);
      }
    }
    return {};
  }

  std::vector<std::string> ProgramTemporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".quillet-") != std::string::npos) names.push_back(name);
    }
    return names;
  }
};

TEST_F(KillRunTest, TwoInstancesOneKilledAtRandomLeaveOnlyWholeMessagesAfterTheNextRun) {
  // Rounds go on until this many kills landed while the victim was at work
  // (a loaded machine lets more runs end before their kill), within a bound.
  constexpr int kRounds = 200;
  constexpr int kMostRounds = 5 * kRounds;
  // Batches of a megabyte go out in one write each: room for a kill to land
  // inside one.
  const std::vector<Block> a = Messages("A", 48, 60000);
  const std::vector<Block> b = Messages("B", 48, 60000);
  const std::vector<Block> c = Messages("C", 3, 100);
  Put("a.txt", Input(a));
  Put("b.txt", Input(b));
  Put("c.txt", Input(c));
  const std::vector<testing::ProgramRun> both = {RunOf({"a.txt", "out.txt"}),
                                                 RunOf({"b.txt", "out.txt"})};

  // How long a round takes unkilled sets the span the kills fall in.
  const auto started = std::chrono::steady_clock::now();
  for (const testing::ProgramResult& result : testing::RunProgramsAndKill(both, 2, 0)) {
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }
  const auto span_us = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count());
  ASSERT_EQ(Problem(Get("out.txt"), {a, b}, {true, true}), "");

  std::mt19937 random(20240611);
  int killed = 0;
  int repaired = 0;
  int rounds = 0;
  for (; killed < kRounds && rounds < kMostRounds; ++rounds) {
    const int round = rounds;
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(File("out.txt"));
    const std::size_t victim = random() % 2;
    const int kill_after_us = static_cast<int>(random() % static_cast<unsigned>(span_us));
    const std::vector<testing::ProgramResult> results =
        testing::RunProgramsAndKill(both, victim, kill_after_us);
    const testing::ProgramResult& survivor = results[1 - victim];
    ASSERT_EQ(survivor.exit_code, 0) << survivor.err;
    if (results[victim].term_signal != 0) ++killed;
    const testing::ProgramResult next = Run({"c.txt", "out.txt"});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    for (const std::string* err : {&survivor.err, &next.err}) {
      if (err->find("ended inside a message: ") != std::string::npos) ++repaired;
    }
    const std::vector<bool> whole = {victim != 0, victim != 1, true};
    ASSERT_EQ(Problem(Get("out.txt"), {a, b, c}, whole), "")
        << "victim " << victim << " after " << kill_after_us << " us: " << results[victim].err
        << "\nsurvivor: " << survivor.err.substr(0, 2000) << "\nnext: " << next.err;
    ASSERT_TRUE(ProgramTemporaries().empty()) << ProgramTemporaries().front();
  }
  std::cout << "[ figures  ] " << rounds << " rounds of two instances, " << killed
            << " killed while at work, " << repaired << " torn writes cut off again\n";
  EXPECT_EQ(killed, kRounds);
}

// The settings and the report are written back at the end of a run; strace
// kills the run at every call of the system that the write-back makes (and
// at every one before it), one run per call.
TEST_F(KillRunTest, AWriteBackKilledAtAnyStepLeavesNoTemporaryFileAfterTheNextRun) {
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace)) GTEST_SKIP() << "strace is not installed";
  Put("in.txt", Input(Messages("M", 3, 100)));
  const std::vector<std::string> program = {File("jestsift"), "-j",     "1",      "--report",
                                            "r.txt",          "in.txt", "out.txt"};
  const auto traced = [&](const std::string& what, const std::string& out) {
    testing::ProgramRun run = RunOf({"-f", "-qq", "-o", out, "-e", "trace=" + what});
    run.program = strace;
    return run;
  };
  // The whole run, untouched: its report and settings.
  const testing::ProgramResult plain = Run({"-j", "1", "--report", "r.txt", "in.txt", "out.txt"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string report = Get("r.txt");
  const std::string settings = Get("jestsift.ini");
  ASSERT_FALSE(settings.empty());
  testing::ProgramRun probe = traced("openat", "/dev/null");
  probe.arguments.insert(probe.arguments.end(), program.begin(), program.end());
  if (testing::RunProgram(probe).exit_code != 0) GTEST_SKIP() << "strace cannot trace here";

  int kills = 0;
  int left = 0;  // kills that left a temporary file for the next run
  for (const char* call :
       {"openat", "write", "fcntl", "fchmod", "fsync", "rename", "close", "unlink"}) {
    testing::ProgramRun count = traced(call, File("calls.txt"));
    count.arguments.insert(count.arguments.end(), program.begin(), program.end());
    fs::remove(File("jestsift.ini"));
    ASSERT_EQ(testing::RunProgram(count).exit_code, 0);
    const std::string trace = Get("calls.txt");
    const auto calls = static_cast<std::size_t>(std::count(trace.begin(), trace.end(), '\n'));
    for (std::size_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(call) + " #" + std::to_string(n));
      // No settings file: the write-back makes one.
      fs::remove(File("jestsift.ini"));
      testing::ProgramRun killed = traced(call, "/dev/null");
      killed.arguments.insert(
          killed.arguments.end(),
          {"-e", "inject=" + std::string(call) + ":signal=SIGKILL:when=" + std::to_string(n)});
      killed.arguments.insert(killed.arguments.end(), program.begin(), program.end());
      (void)testing::RunProgram(killed);
      ++kills;
      if (!ProgramTemporaries().empty()) ++left;
      // Whatever the kill left: no settings or whole ones, the old report or
      // the new one.
      EXPECT_TRUE(!Exists("jestsift.ini") || Get("jestsift.ini") == settings);
      EXPECT_EQ(Get("r.txt"), report);
      const testing::ProgramResult next =
          Run({"-j", "1", "--report", "r.txt", "in.txt", "out.txt"});
      ASSERT_EQ(next.exit_code, 0) << next.err;
      EXPECT_EQ(Get("jestsift.ini"), settings);
      EXPECT_EQ(Get("r.txt"), report);
      const std::vector<std::string> temporaries = ProgramTemporaries();
      ASSERT_TRUE(temporaries.empty()) << temporaries.front();
    }
  }
  std::cout << "[ figures  ] " << kills << " runs killed by strace at one call each, " << left
            << " of them leaving a temporary file\n";
  EXPECT_GT(left, 0);
}

}  // namespace
}  // namespace quillet
