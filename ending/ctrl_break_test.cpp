// The count as the main flow sees it; the presses themselves, the bell, the
// stop at the limit and the end requests are tested through the fault probe
// (run_time_errors_test.cpp) and in a terminal (the tmux test).
#include "ending/ctrl_break.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class CtrlBreakTest : public ::testing::Test {
 protected:
  ~CtrlBreakTest() override { SetCtrlBreakCountForTesting(0); }
};

TEST_F(CtrlBreakTest, APressIsTakenOnceAndTheCountGoesBackToZero) {
  SetCtrlBreakCountForTesting(1);
  EXPECT_EQ(CtrlBreakCount(), 1);
  EXPECT_TRUE(CtrlBreakPressed());
  EXPECT_EQ(CtrlBreakCount(), 0);
  EXPECT_FALSE(CtrlBreakPressed());
}

TEST_F(CtrlBreakTest, PressesAreNotQueued) {
  SetCtrlBreakCountForTesting(2);
  EXPECT_TRUE(CtrlBreakPressed());
  EXPECT_FALSE(CtrlBreakPressed());
}

TEST_F(CtrlBreakTest, ReadingTheCountLeavesIt) {
  SetCtrlBreakCountForTesting(3);
  EXPECT_EQ(CtrlBreakCount(), 3);
  EXPECT_EQ(CtrlBreakCount(), 3);
}

}  // namespace
}  // namespace quillet
