// The program among other users and hostile surroundings, end to end: names
// planted in shared directories, files of other users, FIFOs with and
// without readers, closed standard streams, a reader of standard output
// that goes away, signals at odd moments, an output renamed under the run.
// Each run is the built jestsift in a child process, under a rule set that
// removes nothing but blank-line runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/pipe_source.h"
#include "testing/privileges.h"
#include "testing/signal_runner.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class HostileRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (const char* name : {"names.dat", "filter.dat", "filter2.dat", "filter31.dat",
                             "filter32.dat", "skipdel.dat"}) {
      Put(name, "");
    }
    std::string input;
    for (int i = 0; i < kMessages; ++i) {
      if (i > 0) input += "\f" + std::to_string(i) + "\r\n";
      input += "message " + std::to_string(i) + " " + std::string(200, 'x') + "\r\n";
    }
    Put("in.txt", input);
    fs::create_directory(File("shared"));
    // A directory everyone may write into, as the system's temporary one.
    fs::permissions(File("shared"), fs::perms::all | fs::perms::sticky_bit);
    // The program's directory must be reachable for a second user.
    fs::permissions(dir_.path(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  }

  // Whether the test can show a second user, else the reason it cannot.
  std::string NoOtherUser() {
    if (!testing::OtherUser(other_user_, other_group_)) {
      return "a second user needs the tests to run as root, and a user \"nobody\"";
    }
    return {};
  }

  static constexpr int kMessages = 3000;
  int other_user_ = -1;
  int other_group_ = -1;
};

bool Contains(const std::string& text, std::string_view what) {
  return text.find(what) != std::string::npos;
}

TEST_F(HostileRunTest, NamesOfAnotherUserInASharedDirectoryAreRefusedBeforeTheRun) {
  if (const std::string why = NoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  Put("secret.txt", "the victim's own\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string planted;  // the name planted in the shared directory
    bool fifo;
  };
  const Case cases[] = {
      {"a link as the report",
       {"--report", "shared/review.txt", "in.txt", "out.txt"},
       "shared/review.txt",
       false},
      {"a link as the output", {"in.txt", "shared/out.txt"}, "shared/out.txt", false},
      {"a file as the output", {"in.txt", "shared/out.txt"}, "shared/out.txt", false},
      {"a FIFO as the output", {"in.txt", "shared/out.txt"}, "shared/out.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File(c.planted));
    if (c.fifo) {
      ASSERT_TRUE(testing::MakeFifo(File(c.planted)));
    } else if (std::string_view(c.what).starts_with("a link")) {
      fs::create_symlink(File("secret.txt"), File(c.planted));
    } else {
      Put(c.planted, "another user's\n");
    }
    ASSERT_TRUE(testing::GiveTo(File(c.planted), other_user_, other_group_));
    const testing::ProgramResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(Contains(result.err,
                         "belongs to another user, in a directory where anyone may "
                         "make names: it is not written"))
        << result.err;
    EXPECT_EQ(Get("secret.txt"), "the victim's own\n");
    fs::remove(File(c.planted));
  }
}

TEST_F(HostileRunTest, AReplacedReportTakesOnlyTheUsersOwnPermissionsAndNeverSetuid) {
  if (const std::string why = NoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(File("group"));
  constexpr fs::perms kSpecial = fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit;
  for (const bool others : {false, true}) {
    SCOPED_TRACE(others ? "another user's file: the file mask's bits" : "the user's own file");
    Put("group/r.txt", "old report\n");
    fs::permissions(File("group/r.txt"), fs::perms::all | kSpecial);
    if (others) {
      ASSERT_TRUE(testing::GiveTo(File("group/r.txt"), other_user_, other_group_));
    }
    const testing::ProgramResult result = Run({"--report", "group/r.txt", "in.txt", "out.txt"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(Get("group/r.txt"), "old report\n");
    const fs::perms mode = fs::status(File("group/r.txt")).permissions();
    EXPECT_EQ(mode & kSpecial, fs::perms::none);
    // 0777 is the old file's; the file mask never gives execution.
    if (others) {
      EXPECT_NE(mode, fs::perms::all);
    } else {
      EXPECT_EQ(mode, fs::perms::all);
    }
    fs::remove(File("group/r.txt"));
  }
}

TEST_F(HostileRunTest, AFifoAsTheOutputIsWrittenIntoAndItsReaderIsWaitedForNever) {
  ASSERT_TRUE(testing::MakeFifo(File("out.fifo")));
  const std::string whole = [this] {
    EXPECT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
    return Get("out.txt");
  }();
  {
    SCOPED_TRACE("no reader: an output failure at once");
    const testing::ProgramResult result = Run({"in.txt", "out.fifo"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(Contains(result.err, "Error writing file \"out.fifo\" #-152!")) << result.err;
  }
  {
    SCOPED_TRACE("a reader that reads everything");
    testing::FifoReader reader(File("out.fifo"), 0, 20000);
    reader.Ready();
    EXPECT_EQ(Run({"in.txt", "out.fifo"}).exit_code, 0);
    EXPECT_TRUE(reader.Bytes() == whole) << reader.Bytes().size() << " of " << whole.size();
  }
  {
    SCOPED_TRACE("a reader that goes away: an output failure, no hang");
    testing::FifoReader reader(File("out.fifo"), 0, 20000, 1000);
    reader.Ready();
    const testing::ProgramResult result = Run({"in.txt", "out.fifo"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(Contains(result.err, "Error writing file \"out.fifo\" #-160!")) << result.err;
  }
}

TEST_F(HostileRunTest, AStopEndsTwoSecondsAfterTheRequestEvenInABlockedWrite) {
  ASSERT_TRUE(testing::MakeFifo(File("out.fifo")));
  // A reader that holds the pipe open and reads nothing for long.
  testing::FifoReader reader(File("out.fifo"), 3000, 4000);
  reader.Ready();
  int ms_after = 0;
  const testing::ProgramResult result = testing::RunProgramWithSignals(
      RunOf({"in.txt", "out.fifo"}),
      {">>>  Quillet", {testing::SignalToSend::kTerminate}, 0, 15000, 500}, &ms_after);
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_GE(ms_after, 1900);
  EXPECT_LT(ms_after, 4000);
}

TEST_F(HostileRunTest, AClosedStreamThatTheRunNeedsIsAnError) {
  struct Case {
    const char* what;
    int stream;
    std::vector<std::string> arguments;
    const char* shown;
  };
  const Case cases[] = {
      {"the messages to a closed standard output", 1, {"in.txt"}, "#-6!"},
      {"the messages from a closed standard input", 0, {"-", "out.txt"}, "#-6!"},
      {"the help to a closed standard output", 1, {"--help"}, "standard output cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File("out.txt"));
    testing::ProgramRun run = RunOf(c.arguments);
    run.closed_streams = {c.stream};
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(Contains(result.err, c.shown)) << result.err;
  }
}

TEST_F(HostileRunTest, AReaderOfStandardOutputThatGoesEndsTheRunAsAFilterEnds) {
  testing::ProgramRun run = RunOf({"--report", "r.txt", "in.txt"});
  run.output_read_limit = 100;
  const testing::ProgramResult result = testing::RunProgram(run);
  EXPECT_EQ(result.term_signal, 13);  // SIGPIPE
  EXPECT_FALSE(Contains(result.err, "Error writing")) << result.err;
  EXPECT_TRUE(Contains(Get("r.txt"), "Run: ENDED as the reader of standard output went away"))
      << Get("r.txt");
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_FALSE(Contains(entry.path().filename().string(), ".quillet-")) << entry.path();
  }
}

TEST_F(HostileRunTest, SignalsThatUsedToTearOrCoreAreTakenCalmly) {
  // Long enough that the signal finds the run at work.
  std::string big;
  for (int i = 0; i < 20; ++i) big += Get("in.txt");
  Put("big.txt", big);
  const std::string whole = [this] {
    EXPECT_EQ(Run({"big.txt", "out.txt"}).exit_code, 0);
    return Get("out.txt");
  }();
  // SIGQUIT ends the run as SIGTERM does: after the exit steps, by the
  // signal itself (without a core file).
  struct Case {
    const char* what;
    testing::SignalToSend signal;
    int exit_code;
    int term_signal;
  };
  const Case cases[] = {
      {"a sent SIGPIPE does nothing", testing::SignalToSend::kBrokenPipe, 0, 0},
      {"SIGQUIT is a request to end", testing::SignalToSend::kQuit, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File("out.txt"));
    const testing::ProgramResult result = testing::RunProgramWithSignals(
        RunOf({"big.txt", "out.txt"}), {"Filtering...", {c.signal}, 0, 15000, 0});
    EXPECT_EQ(result.term_signal, c.term_signal);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    const std::string output = Get("out.txt");
    EXPECT_EQ(whole.compare(0, output.size(), output), 0);
    EXPECT_TRUE(output.ends_with("\f\r\n"));
  }
}

TEST_F(HostileRunTest, AnOutputRenamedAwayDuringTheRunIsAnOutputFailure) {
  // Many batches, so that the run is caught between two of them.
  std::string big;
  for (int i = 0; i < 40; ++i) big += Get("in.txt");
  Put("big.txt", big);
  const testing::ProgramResult result =
      testing::RunProgramAndMeddle(RunOf({"-j", "1", "big.txt", "out.txt"}), File("out.txt"), 2000,
                                   [this] { fs::rename(File("out.txt"), File("moved.txt")); });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(Contains(result.err, "Error writing file \"out.txt\" #-2!")) << result.err;
  EXPECT_FALSE(Exists("out.txt"));
}

TEST_F(HostileRunTest, RuleAndSettingsFilesThatAreNoPlainFilesAreRefusedUnderTheirNames) {
  struct Case {
    const char* name;
    bool fifo;  // else a link to /dev/zero
    const char* shown;
  };
  const Case cases[] = {
      {"names.dat", true, "Error reading names file"},
      {"filter.dat", false, "Error reading filter file"},
      {"jestsift.ini", true, "Error saving ini # -106 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File(c.name));
    if (c.fifo) {
      ASSERT_TRUE(testing::MakeFifo(File(c.name)));
    } else {
      fs::create_symlink("/dev/zero", File(c.name));
    }
    const testing::ProgramResult result = Run({"in.txt", "out.txt"});
    EXPECT_TRUE(Contains(result.err, c.shown)) << result.err;
    EXPECT_TRUE(Contains(result.err, "Work done.")) << result.err;
    fs::remove(File(c.name));
    Put(c.name, "");
  }
}

}  // namespace
}  // namespace quillet
