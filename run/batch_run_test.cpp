// The batch in-process on a console of fakes, for what needs a press at an
// exact moment or a console the tests cannot have: the stop keys, the
// progress line, standard output on a terminal.
#include "run/batch_run.h"
#include "run/batch_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ending/ctrl_break.h"
#include "engine/filter_engine.h"
#include "run/batch_services.h"
#include "run/settings.h"
#include "storage/program_home.h"
#include "testing/crlf_lines.h"
#include "testing/fake_console.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"names.dat", "filter.dat", "filter2.dat", "filter32.dat", "skipdel.dat"}) {
      dir_.Write(name, "");
    }
    dir_.Write("filter31.dat", "Subj :\r\n");
    saved_home_ = Home();
    ProgramHome home;
    home.dir = dir_.path();
    UseProgramHome(home);
  }
  void TearDown() override {
    UseProgramHome(saved_home_);
    SetCtrlBreakCountForTesting(0);
  }

  // The batch from in.txt into out.txt, or into standard output when
  // `to_file` is false.
  RunState Run(std::size_t jobs = 1, bool to_file = true) {
    RunState state;
    state.Jobs = jobs;
    state.InputName = dir_.File("in.txt");
    if (to_file) state.OutputName = dir_.File("out.txt");
    FilterEngine engine;
    SetUpBatchEngine(engine, Settings{}, &console_.messenger);
    RunBatch(state, console_.Services(), engine, TextInput(state.InputName));
    ReleaseEngine(engine);
    return state;
  }

  testing::TempDir dir_;
  ProgramHome saved_home_;
  testing::FakeConsole console_;
};

TEST_F(BatchRunTest, APressCutsTheFilteringShortAndNothingOfItIsWritten) {
  dir_.Write("in.txt", "text one\r\n\f\r\nFrom : Petr\r\nDate : today\r\nSubj : Test\r\nbody\r\n");
  // Without a press the hard header goes whole.
  RunState done = Run();
  EXPECT_FALSE(done.Stopped);
  EXPECT_EQ(dir_.Read("out.txt"), "\r\ntext one\r\n\f\r\nbody\r\n\f\r\n");

  // A press that is there while the messages are filtered stops the batch
  // before the first of them.
  for (const std::size_t jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    (void)std::remove(dir_.File("out.txt").c_str());
    console_.console.text.clear();
    SetCtrlBreakCountForTesting(1);
    RunState stopped = Run(jobs);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(dir_.Read("out.txt"), "\r\n");
    EXPECT_NE(console_.console.text.find("Process stopped by user!"), std::string::npos);
    EXPECT_EQ(CtrlBreakCount(), 0);  // the batch took the press
  }
}

// The keys are first looked at after the first message: Esc stops the
// batch there, any other key is read and passed over.
TEST_F(BatchRunTest, EscTakenAfterAMessageStopsTheBatchThere) {
  dir_.Write("in.txt", "one\r\n\f\r\ntwo\r\n");
  struct Case {
    int key;
    bool stopped;
    const char* output;
  };
  const Case cases[] = {
      {kEscKey, true, "\r\none\r\n\f\r\n"},
      {'x', false, "\r\none\r\n\f\r\ntwo\r\n\f\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    (void)std::remove(dir_.File("out.txt").c_str());
    console_.console.text.clear();
    console_.device.Press(c.key);
    const RunState state = Run();
    EXPECT_EQ(state.Stopped, c.stopped);
    EXPECT_FALSE(console_.device.KeyWaiting());
    EXPECT_EQ(dir_.Read("out.txt"), c.output);
    EXPECT_EQ(console_.console.text.find(testing::ConsoleNl("\nProcess stopped by user!\n")) !=
                  std::string::npos,
              c.stopped);
  }
}

TEST_F(BatchRunTest, TheProgressLineCountsEveryLineOfAFileAndEndsOnItsLast) {
  dir_.Write("in.txt", "one\r\n\f\r\nSubj : two\r\nbody\r\n\f\r\nthree\r\n");
  for (const std::size_t jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    console_.progress_line.text.clear();
    console_.shows_progress = true;
    (void)Run(jobs);
    const std::vector<std::string> lines = console_.ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "1/6");
    EXPECT_EQ(lines.back(), "6/6");
    // A console without a progress line is given none.
    console_.progress_line.text.clear();
    console_.shows_progress = false;
    (void)Run(jobs);
    EXPECT_EQ(console_.progress_line.text, "");
  }
}

// Standard output on a terminal is the screen the console text is shown
// on: each message follows its own removal lines there, its lines ending
// with CR LF whatever the input's line end.
TEST_F(BatchRunTest, OnATerminalEachMessageIsShownAfterItsRemovalLines) {
  dir_.Write("in.txt", "one\n\fSubj : two\nbody\n");
  console_.output.terminal = true;
  for (const std::size_t jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    console_.console.text.clear();
    const RunState state = Run(jobs, false);
    EXPECT_FALSE(state.InputOrOutputFailed);
    EXPECT_EQ(console_.console.text,
              "\r\n" + testing::ConsoleNl("\nFiltering...\n") + "one\r\n\f\r\n" +
                  testing::ConsoleNl("\nFiltering...\n"
                                     "Deleted (hh)\"\fSubj : two\" cause of \"Subj :\"!\n") +
                  "body\r\n\f\r\n");
  }
  EXPECT_EQ(console_.output.written, "");
}

}  // namespace
}  // namespace quillet
