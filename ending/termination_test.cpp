#include "ending/termination.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console_seam/console_writer.h"
#include "platform/standard_streams.h"

namespace quillet {
namespace {

std::string calls;

void SecondProc() { calls += "second;"; }
void FirstProc() {
  calls += "first;";
  SetExitChain(&SecondProc);
}

TEST(TerminationTest, AProcedureInstalledWhileTheChainRunsIsCalledNext) {
  calls.clear();
  SetExitChain(&FirstProc);
  RunTerminationChain();
  EXPECT_EQ(calls, "first;second;");
  EXPECT_EQ(ExitChain(), nullptr);
  RunTerminationChain();  // a second run finds the chain empty
  EXPECT_EQ(calls, "first;second;");
}

// The death tests below end a child process; what it writes to the console
// goes to standard error, where the test can see it.
class ErrorStreamSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override {
    (void)platform::WriteStandard(platform::StandardStream::kError, bytes);
  }
};

ErrorStreamSink error_stream;

void SayBye() { WriteOut("bye from the chain\n"); }
void ChangeExitCode() { SetExitCode(7); }
void FailWhileEnding() {
  SetExitChain(&SayBye);
  RunError(201, 0x00AB00CD);
  WriteOut("never reached\n");
}

TEST(TerminationDeathTest, HaltRunsTheChainAndEndsWithTheExitCode) {
  EXPECT_EXIT(
      {
        BindOutput(&error_stream);
        SetExitChain(&SayBye);
        Halt(3);
      },
      ::testing::ExitedWithCode(3), "^bye from the chain\n$");
}

TEST(TerminationDeathTest, AnExitProcedureMayChangeTheExitCode) {
  EXPECT_EXIT(
      {
        SetExitChain(&ChangeExitCode);
        Halt(0);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(TerminationDeathTest, RunErrorEndsWithTheRuntimeErrorLine) {
  EXPECT_EXIT(
      {
        BindOutput(&error_stream);
        SetExitChain(&SayBye);
        RunError(204, 0x00120034);
      },
      ::testing::ExitedWithCode(204),
      "^bye from the chain\nRuntime error 204 at 0012:0034\\.\r?\n$");
}

TEST(TerminationDeathTest, AFailingExitProcedureHandsOnToWhatItInstalled) {
  EXPECT_EXIT(
      {
        BindOutput(&error_stream);
        SetExitChain(&FailWhileEnding);
        Halt(0);
      },
      ::testing::ExitedWithCode(201),
      "^bye from the chain\nRuntime error 201 at 00AB:00CD\\.\r?\n$");
}

TEST(TerminationDeathTest, AReturnFromMainTakesTheSameRoad) {
  EXPECT_EXIT(
      {
        BindOutput(&error_stream);
        SetExitChain(&SayBye);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^bye from the chain\n$");
}

}  // namespace
}  // namespace quillet
