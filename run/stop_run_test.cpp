// Stops at random moments of a long run, end to end: the user's interrupt
// and the requests to end the program, sent to the built jestsift while it
// filters the sample messages with the sample rules on one worker or on
// several, with a report or without. Whatever moment a stop hits, the
// output holds whole, fully filtered messages only, the settings file is
// complete, and the report says how the run ended and counts as written
// the messages that the output holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/sample_files.h"
#include "testing/signal_runner.h"

namespace quillet {
namespace {

using testing::SignalToSend;

constexpr int kRunsPerSignal = 50;
constexpr int kRepeats = 300;  // copies of the sample messages in the input

class StopRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    testing::CopySampleRules(dir_.path());
    const std::string messages = testing::ReadSample("messages.txt");
    ASSERT_FALSE(messages.empty());
    std::string input;
    for (int i = 0; i < kRepeats; ++i) input += messages;
    Put("in.txt", input);
    Put("jestsift.ini", Lines({"[Filtering]", "Sensitivity=9", "Max header size=14"}));
  }
};

// The number of whole messages in an output: each ends with a form-feed
// line of its own.
std::size_t MessagesIn(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = output.find("\n\f\r\n", at)) != std::string::npos; ++at) ++count;
  return count;
}

// The report of a run that ended with the status `status` (0, or that of
// the signal that stopped it) and wrote `output`.
void ExpectReportOf(int status, const std::string& output, const std::string& report) {
  const std::string run_line = status == 0 ? "\nRun: complete.\n"
                               : status == 130
                                   ? "\nRun: STOPPED by the user"
                                   : "\nRun: ENDED early (exit code " + std::to_string(status);
  EXPECT_NE(report.find(run_line), std::string::npos) << report.substr(0, 300);
  const std::string messages = "\nMessages: ";
  const std::size_t at = report.find(messages);
  ASSERT_NE(at, std::string::npos);
  const std::size_t out_at = report.find(" in, ", at);
  ASSERT_NE(out_at, std::string::npos);
  EXPECT_EQ(std::stoul(report.substr(out_at + 5)), MessagesIn(output));
}

struct StopSignal {
  SignalToSend signal;
  const char* name;
  int number;
};
constexpr StopSignal kStopSignals[] = {
    {SignalToSend::kInterrupt, "SIGINT", 2},
    {SignalToSend::kTerminate, "SIGTERM", 15},
    {SignalToSend::kHangup, "SIGHUP", 1},
    {SignalToSend::kQuit, "SIGQUIT", 3},
};

TEST_F(StopRunTest, AStopAtAnyMomentLeavesWholeMessagesAndCompleteSettings) {
  // The run without a stop: what the output and the settings file are.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  const auto run_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
  const std::string reference = Get("out.txt");
  const std::string settings = Get("jestsift.ini");
  ASSERT_NE(settings.find("Max header size=14\r\n"), std::string::npos);

  std::random_device seed_source;
  const unsigned seed = seed_source();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, static_cast<int>(run_ms));

  for (const StopSignal& stop : kStopSignals) {
    int stopped = 0;
    for (int run = 0; run < kRunsPerSignal; ++run) {
      std::filesystem::remove(File("out.txt"));
      std::filesystem::remove(File("r.txt"));
      const int delay_ms = moment(random);
      // One worker, a few, and one per core in turn, each with a report and
      // without.
      const char* const jobs[] = {"1", "3", "0"};
      const std::string jobs_given = jobs[run % 3];
      const bool report = (run / 3) % 2 == 1;
      SCOPED_TRACE(std::string(stop.name) + " after " + std::to_string(delay_ms) + " ms, jobs " +
                   jobs_given + (report ? ", with a report" : ""));
      std::vector<std::string> arguments = {"in.txt", "out.txt"};
      if (jobs_given != "0") arguments.insert(arguments.begin(), {"--jobs", jobs_given});
      if (report) arguments.insert(arguments.begin(), {"--report", "r.txt"});
      const testing::ProgramResult result = testing::RunProgramWithSignals(
          RunOf(arguments), {">>>  Quillet", {stop.signal}, 0, 20000, delay_ms});

      // Ended by the signal itself, after the exit steps (or before the
      // handlers were there, when nothing had been written); else done
      // before the signal.
      if (result.term_signal != 0) {
        EXPECT_EQ(result.term_signal, stop.number);
        if (Exists("out.txt")) ++stopped;
      } else {
        EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 300);
      }
      const std::string output = Get("out.txt");
      const bool whole = reference.compare(0, output.size(), output) == 0 &&
                         (output.empty() || output == "\r\n" || output.ends_with("\f\r\n"));
      EXPECT_TRUE(whole) << "output of " << output.size() << " bytes is no run of whole messages";
      EXPECT_EQ(Get("jestsift.ini"), settings);
      if (report && Exists("r.txt")) {
        ExpectReportOf(result.term_signal != 0 ? 128 + stop.number : 0, output, Get("r.txt"));
      }
      if (HasFailure()) return;
    }
    EXPECT_GT(stopped, 0) << stop.name << " never stopped a run";
  }
}

}  // namespace
}  // namespace quillet
