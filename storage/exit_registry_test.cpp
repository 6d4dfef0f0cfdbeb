/*
 * Checks the order in which registered procedures run when the program ends, and how the registry
 * shares the termination chain with others. The procedures print their names, and the patterns are
 * anchored at both ends, so a missing, repeated or misplaced call fails the test. The registry and
 * the chain are global state, but each child process changes only its own copy, so tests do not
 * affect one another.
 */
#include "storage/exit_registry.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/standard_streams.h"
#include "storage/list_head.h"
#include "support/console_writer.h"
#include "support/termination.h"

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
// A global, because the sink is still written to at the end of the process, long after
// RegisterThree has returned.
ErrorStreamSink error_stream;

void P1() { Say("P1;"); }
void P2() { Say("P2;"); }
void P3() { Say("P3;"); }
void Last() { Say("last;"); }
void Late() { Say("late;"); }
// The new entry goes to the end of the list, and the registry takes entries from the end, so Late
// runs before procedures registered earlier.
void Registering() {
  Say("registering;");
  AddExitProc(&Late);
}
// Ends the program a second time from inside a procedure. The address prints as two 16-bit halves,
// 0001:0002.
void Failing() {
  Say("failing;");
  RunError(204, 0x00010002);
}
// Holds whatever the chain pointed to before ChainAfter was installed, which in the test below is
// the registry itself.
ExitChainProc chain_before = nullptr;
void ChainBefore() { Say("chain before;"); }
void ChainAfter() {
  Say("chain after;");
  // Without this step the chain would not lead back to the registry, and its procedures would not
  // run.
  SetExitChain(chain_before);
}

void RegisterThree() {
  BindOutput(&error_stream);
  ExitRegistryStart();
  AddExitProc(&P1);
  AddExitProc(&P2);
  AddExitProc(&P3);
  // Position 1 puts Last in front of the others although it is added after them. The list becomes
  // Last, P1, P2, P3 and is called from its end.
  AddExitProcAt(&Last, 1);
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
      ::testing::ExitedWithCode(203), "^P3;P2;P1;last;Runtime error 203 at 0012:0034\\.\r\n$");
}

TEST(ExitRegistryDeathTest, AProcedureRegisteredWhileTheyRunIsCalledNext) {
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        AddExitProc(&P1);
        AddExitProc(&Registering);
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
        AddExitProc(&P1);
        AddExitProc(&Failing);
        AddExitProc(&P2);
        Halt(0);
      },
      ::testing::ExitedWithCode(204),
      "^P2;failing;P1;chain before;Runtime error 204 at 0001:0002\\.\r\n$");
}

TEST(ExitRegistryDeathTest, HandsOnToTheChainItReplacedAndRunsAfterLaterOnes) {
  EXPECT_EXIT(
      {
        SetExitChain(&ChainBefore);
        ExitRegistryStart();
        AddExitProc(&P1);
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

TEST(ExitRegistryDeathTest, PositionZeroAndRegistrationAfterTheRunAreRefused) {
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        AddExitProcAt(&P1, 0);
        AddExitProc(&P2);
        RunExitProcs();
        SetListError(0);
        AddExitProc(&P3);  // the registry is gone
        Say(ListError() == kListMissing ? "refused;" : "kept;");
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "^P2;refused;$");
}

}  // namespace
}  // namespace quillet
