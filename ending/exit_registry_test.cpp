#include "ending/exit_registry.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "console_seam/console_writer.h"
#include "ending/termination.h"
#include "lists/list_head.h"
#include "platform/standard_streams.h"

namespace quillet {
namespace {

// Every test runs in a child process, which ends through the termination
// chain; each procedure writes its name to standard error, where the test
// reads it.
void Say(std::string_view text) {
  (void)platform::WriteStandard(platform::StandardStream::kError, text);
}

// The run-time error line goes to the console stream: bound to standard
// error too.
class ErrorStreamSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { Say(bytes); }
};
ErrorStreamSink error_stream;

void P1() { Say("P1;"); }
void P2() { Say("P2;"); }
void P3() { Say("P3;"); }
void Last() { Say("last;"); }
void Late() { Say("late;"); }
void Registering() {
  Say("registering;");
  if (AddExitProc(&Late) != kExitProcRegistered) Say("refused;");
}
void Failing() {
  Say("failing;");
  RunError(204, 0x00010002);
}
ExitChainProc chain_before = nullptr;
void ChainBefore() { Say("chain before;"); }
void ChainAfter() {
  Say("chain after;");
  SetExitChain(chain_before);
}

void RegisterThree() {
  BindOutput(&error_stream);
  ExitRegistryStart();
  (void)AddExitProc(&P1);
  (void)AddExitProc(&P2);
  (void)AddExitProc(&P3);
  (void)AddExitProcAt(&Last, 1);
}

TEST(ExitRegistryDeathTest, HaltCallsTheLastRegisteredFirst) {
  EXPECT_EXIT(
      {
        RegisterThree();
        Halt(5);
      },
      ::testing::ExitedWithCode(5), "^P3;P2;P1;last;$");
}

TEST(ExitRegistryDeathTest, AReturnFromMainTakesTheSameRoad) {
  EXPECT_EXIT(
      {
        RegisterThree();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^P3;P2;P1;last;$");
}

TEST(ExitRegistryDeathTest, ARunErrorInTheMainFlowRunsThemAll) {
  EXPECT_EXIT(
      {
        RegisterThree();
        RunError(203, 0x00120034);
      },
      ::testing::ExitedWithCode(203), "^P3;P2;P1;last;Runtime error 203 at 0012:0034\\.\r?\n$");
}

TEST(ExitRegistryDeathTest, AProcedureRegisteredWhileTheyRunIsCalledNext) {
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        (void)AddExitProc(&P1);
        (void)AddExitProc(&Registering);
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^registering;late;P1;$");
}

TEST(ExitRegistryDeathTest, AFailingProcedureLeavesTheRestToRunOnceEach) {
  EXPECT_EXIT(
      {
        BindOutput(&error_stream);
        SetExitChain(&ChainBefore);
        ExitRegistryStart();
        (void)AddExitProc(&P1);
        (void)AddExitProc(&Failing);
        (void)AddExitProc(&P2);
        Halt(0);
      },
      ::testing::ExitedWithCode(204),
      "^P2;failing;P1;chain before;Runtime error 204 at 0001:0002\\.\r?\n$");
}

TEST(ExitRegistryDeathTest, HandsOnToTheChainItReplacedAndRunsAfterLaterOnes) {
  EXPECT_EXIT(
      {
        SetExitChain(&ChainBefore);
        ExitRegistryStart();
        (void)AddExitProc(&P1);
        chain_before = ExitChain();  // a later module installs itself in front
        SetExitChain(&ChainAfter);
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^chain after;P1;chain before;$");
}

TEST(ExitRegistryDeathTest, WithNothingRegisteredOnlyTheChainRuns) {
  EXPECT_EXIT(
      {
        SetExitChain(&ChainBefore);
        ExitRegistryStart();
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^chain before;$");
}

TEST(ExitRegistryDeathTest, ARegistrationBeforeTheStartStartsTheRegistry) {
  EXPECT_EXIT(
      {
        SetExitChain(&ChainBefore);
        if (AddExitProc(&P1) != kExitProcRegistered) Say("refused;");
        ExitRegistryStart();  // finds it started: keeps P1 and the chain
        (void)AddExitProc(&P2);
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^P2;P1;chain before;$");
}

// Each refusal names its reason and registers nothing; the list's error word
// says the same.
TEST(ExitRegistryDeathTest, PositionZeroAndRegistrationAfterTheRunAreRefused) {
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        SetListError(0);
        if (AddExitProcAt(&P1, 0) == kExitProcNoPosition && ListError() == kListBelowBase) {
          Say("no position;");
        }
        (void)AddExitProc(&P2);
        RunExitProcs();
        SetListError(0);
        if (AddExitProc(&P3) == kExitProcTooLate && ListError() == kListMissing) Say("too late;");
        if (AddExitProcAt(&P3, 1) == kExitProcTooLate) Say("too late;");
        ExitRegistryStart();  // does not start a second registry
        if (AddExitProc(&P3) == kExitProcTooLate) Say("too late;");
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^no position;P2;too late;too late;too late;$");
}

}  // namespace
}  // namespace quillet
