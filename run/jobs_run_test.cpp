// The built jestsift on one worker and on several, end to end: the output,
// standard output, standard error and the log files are the same bytes,
// on the real-message corpus (skipped without it), on generated messages
// larger than a read of the input, with every line end, into a file and
// into standard output, and when the output fails part way; with a report
// and in a dry run, which give the same report on every worker count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/sample_files.h"

namespace quillet {
namespace {

// What a run leaves for the user: its files and streams.
struct Seen {
  int exit_code = -1;
  std::string output;
  std::string out;
  std::string err;
  std::string log;
  std::string error_log;
  std::string report;
};

// How a run is asked for: its switches ahead of the file names.
struct Mode {
  const char* name;
  std::vector<std::string> switches;
  bool dry = false;
};
const Mode kPlain = {"plain", {}};
const Mode kReport = {"--report", {"--report", "r.txt"}};
const Mode kDryRun = {"--dry-run --report", {"--dry-run", "--report", "r.txt"}, true};
const Mode kEveryMode[] = {kPlain, kReport, kDryRun};

// A log file without the time stamps that open its records.
std::string WithoutTimes(const std::string& log) {
  std::string kept;
  for (const std::string& line : testing::ConsoleLines(log)) kept += line.substr(19) + "\n";
  return kept;
}

class JobsPipelineTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    testing::CopySampleRules(dir_.path());
    // A rule file that cannot be read gives the log files a record, and the
    // run exit code 1.
    std::filesystem::remove(File("filter2.dat"));
    std::filesystem::create_directory(File("filter2.dat"));
  }

  Seen RunWith(const std::string& input, const std::string& jobs, bool to_file,
               std::uint64_t file_size_limit, const Mode& mode) {
    for (const char* name : {"out.txt", "jestsift.log", "jestsift.err", "r.txt"}) {
      std::filesystem::remove(File(name));
    }
    std::vector<std::string> arguments = {"--jobs", jobs};
    arguments.insert(arguments.end(), mode.switches.begin(), mode.switches.end());
    arguments.push_back(input);
    if (to_file) arguments.emplace_back("out.txt");
    testing::ProgramRun run = RunOf(arguments);
    run.environment.emplace_back("QUILLET_HOME=");
    run.file_size_limit = file_size_limit;
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.term_signal, 0);
    if (mode.dry) {
      EXPECT_FALSE(Exists("out.txt"));
    }
    return {result.exit_code,
            Get("out.txt"),
            result.out,
            result.err,
            WithoutTimes(Get("jestsift.log")),
            WithoutTimes(Get("jestsift.err")),
            Get("r.txt")};
  }

  // The runs with 1, 2 and 8 workers leave the same; the first is returned.
  Seen ExpectSameForEveryWorkerCount(const std::string& input, bool to_file = true,
                                     std::uint64_t file_size_limit = 0, const Mode& mode = kPlain) {
    SCOPED_TRACE(mode.name);
    Seen one = RunWith(input, "1", to_file, file_size_limit, mode);
    for (const char* jobs : {"2", "8"}) {
      SCOPED_TRACE(std::string("--jobs ") + jobs);
      const Seen many = RunWith(input, jobs, to_file, file_size_limit, mode);
      EXPECT_EQ(many.exit_code, one.exit_code);
      // Compared whole but not printed: they are large.
      EXPECT_TRUE(many.output == one.output) << many.output.size() << " vs " << one.output.size();
      EXPECT_TRUE(many.out == one.out) << many.out.size() << " vs " << one.out.size();
      EXPECT_TRUE(many.err == one.err) << many.err.size() << " vs " << one.err.size();
      EXPECT_EQ(many.log, one.log);
      EXPECT_EQ(many.error_log, one.error_log);
      EXPECT_TRUE(many.report == one.report) << many.report.size() << " vs " << one.report.size();
    }
    EXPECT_NE(one.log, "");
    EXPECT_EQ(one.report.empty(), mode.switches.empty());
    if (mode.dry && !to_file) {
      EXPECT_EQ(one.out, "");
    }
    return one;
  }
};

TEST_F(JobsPipelineTest, TheCorpusGivesTheSameOnEveryWorkerCount) {
  const std::filesystem::path corpus =
      std::filesystem::path(testing::SourceDir()) / ".." / "shared" / "corpus";
  if (!std::filesystem::exists(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus << " (it exists beside the project's own checkouts)";
  }
  for (const char* name : {"messages-ru.txt", "messages-ru-raw.txt"}) {
    SCOPED_TRACE(name);
    std::string plain_output;
    for (const Mode& mode : kEveryMode) {
      const std::string input = (corpus / name).string();
      const Seen seen = ExpectSameForEveryWorkerCount(input, true, 0, mode);
      EXPECT_EQ(seen.exit_code, 1);
      EXPECT_GT(seen.err.size(), 100000u);
      if (!mode.dry) {
        if (plain_output.empty()) plain_output = seen.output;
        EXPECT_TRUE(seen.output == plain_output);
      }
      if (!mode.switches.empty()) {
        EXPECT_NE(seen.report.find("\nRun: complete.\n"), std::string::npos);
      }
      const Seen to_standard_output = ExpectSameForEveryWorkerCount(input, false, 0, mode);
      EXPECT_TRUE(to_standard_output.out == seen.output);
      EXPECT_TRUE(to_standard_output.report == seen.report);
    }
  }
}

// Messages of many megabytes among small ones, so that messages span the
// reads of the input, in every line end form.
std::string GeneratedInput(const std::string& line_end, unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> lines = {"Hello, All!",
                                          "",
                                          "  ",
                                          "With best regards,",
                                          "Ivan",
                                          "PS. Write me.",
                                          "--- Editor 1.0",
                                          " * Origin: Station (2:5020/123)",
                                          "IV> quoted line",
                                          "plain text of the message",
                                          "\x1a a Ctrl-Z inside",
                                          "Subj : a subject",
                                          "... tagline"};
  std::string input;
  for (int message = 0; message < 60; ++message) {
    if (message > 0) input += "\f" + line_end;
    const std::size_t count = message % 20 == 7 ? 60000 : 5 + random() % 60;
    for (std::size_t i = 0; i < count; ++i) {
      input += lines[random() % lines.size()] + " " + std::to_string(i) + line_end;
    }
  }
  return input;
}

TEST_F(JobsPipelineTest, LargeMessagesInEveryLineEndGiveTheSameOnEveryWorkerCount) {
  int round = 0;
  for (const std::string line_end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(line_end));
    const std::string input = GeneratedInput(line_end, static_cast<unsigned>(++round));
    ASSERT_GT(input.size(), std::size_t{3} << 20);
    Put("in.txt", input);
    for (const Mode& mode : kEveryMode) {
      const Seen seen = ExpectSameForEveryWorkerCount("in.txt", true, 0, mode);
      EXPECT_EQ(seen.exit_code, 1);
      if (!mode.dry) {
        EXPECT_EQ(seen.output.substr(0, line_end.size()), line_end);  // the output's line end
        EXPECT_GT(seen.output.size(), std::size_t{2} << 20);
      }
      (void)ExpectSameForEveryWorkerCount("in.txt", false, 0, mode);
      if (HasFailure()) return;
    }
  }
}

// Messages and console text into one file (standard output and standard
// error on the same file, as `> all.txt 2>&1` gives): each message follows
// its removal lines, as one message after another showed and wrote them.
TEST_F(JobsPipelineTest, OutputAndConsoleInOneFileKeepTheirOrderOnEveryWorkerCount) {
  Put("in.txt", GeneratedInput("\r\n", 5));
  std::string first;
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    std::filesystem::remove(File("all.txt"));
    testing::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", std::string("exec ./jestsift --jobs ") + jobs + " in.txt >all.txt 2>&1"};
    run.directory = dir_.path();
    run.environment.emplace_back("QUILLET_HOME=");
    ASSERT_EQ(testing::RunProgram(run).exit_code, 1);
    const std::string all = Get("all.txt");
    // The first message's lines stand between its report and the second
    // message's report.
    const std::size_t first_report = all.find("Filtering...");
    const std::size_t second_report = all.find("Filtering...", first_report + 1);
    const std::size_t first_output = all.find("\f\r\n");
    ASSERT_NE(second_report, std::string::npos);
    EXPECT_LT(first_report, first_output);
    EXPECT_LT(first_output, second_report);
    if (first.empty()) {
      first = all;
    } else {
      EXPECT_TRUE(all == first) << all.size() << " vs " << first.size();
    }
  }
}

// Large messages of which the rules remove little: their report is small
// beside their output.
std::string MostlyKeptInput() {
  std::string input;
  for (int message = 0; message < 40; ++message) {
    if (message > 0) input += "\f\r\n";
    input += "Hello, All!\r\n";
    for (int i = 0; i < 1500; ++i) {
      input += "plain text of the message, line " + std::to_string(i) + "\r\n";
    }
    input += "--- Editor 1.0\r\n * Origin: Station (2:5020/123)\r\n";
  }
  return input;
}

// A disk that fills up part way: the same whole messages in the output and
// the same one error, however many workers filter; with a report (which
// must fit on the disk, so the messages are larger than it), the same
// report, which says how the run ended and counts as written the messages
// the output holds.
TEST_F(JobsPipelineTest, AFullDiskLeavesTheSameOnEveryWorkerCount) {
  struct Case {
    Mode mode;
    std::string input;
    std::uint64_t limit;
    std::uint64_t largest_message;
  };
  const Case cases[] = {
      // The limit falls within the small messages before a large one.
      {kPlain, GeneratedInput("\r\n", 9), 3000, 1000},
      {kReport, MostlyKeptInput(), 500000, 60000},
  };
  for (const Case& c : cases) {
    Put("in.txt", c.input);
    const Seen seen = ExpectSameForEveryWorkerCount("in.txt", true, c.limit, c.mode);
    EXPECT_EQ(seen.exit_code, 1);
    EXPECT_GT(seen.output.size(), c.limit - c.largest_message);
    EXPECT_LE(seen.output.size(), c.limit);
    EXPECT_TRUE(seen.output.ends_with("\f\r\n"));
    if (c.mode.switches.empty()) continue;
    EXPECT_NE(seen.report.find("\nRun: ENDED by an output failure;"), std::string::npos);
    std::size_t written = 0;
    for (std::size_t at = 0; (at = seen.output.find("\n\f\r\n", at)) != std::string::npos; ++at) {
      ++written;
    }
    EXPECT_GT(written, 0u);
    EXPECT_NE(seen.report.find("\nMessages: " + std::to_string(written + 1) + " in, " +
                               std::to_string(written) + " out\n"),
              std::string::npos)
        << written << " messages written";
  }
}

}  // namespace
}  // namespace quillet
