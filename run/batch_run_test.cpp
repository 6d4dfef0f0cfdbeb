// The batch in-process, for what needs a press at an exact moment.
#include "run/batch_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ending/ctrl_break.h"
#include "engine/filter_engine.h"
#include "run/batch_services.h"
#include "run/settings.h"
#include "storage/program_home.h"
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

  RunState Run(std::size_t jobs = 1) {
    RunState state;
    state.Jobs = jobs;
    state.InputName = dir_.File("in.txt");
    state.OutputName = dir_.File("out.txt");
    FilterEngine engine;
    SetUpBatchEngine(engine, Settings{}, &console_.messenger);
    RunBatch(state, console_.Services(), engine);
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

}  // namespace
}  // namespace quillet
