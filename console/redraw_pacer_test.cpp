#include "console/redraw_pacer.h"

#include <gtest/gtest.h>

#include "testing/fake_clock.h"

namespace quillet {
namespace {

TEST(RedrawPacerTest, DrawsWhatChangesVisiblyAFewTimesASecondAndTheLastLine) {
  testing::FakeClock clock;
  RedrawPacer pacer;
  const std::int32_t total = 1'000'000;
  int drawn = 0;
  for (std::int32_t line = 1; line <= total; ++line) {
    if (line % 1000 == 0) clock.AdvanceMillis(1);  // a million lines a second
    if (pacer.ProgressDue(line, total)) ++drawn;
  }
  EXPECT_FALSE(pacer.ProgressPending());
  // Each percent and each bar step, ten times a second, the first and the
  // last line: far fewer than a million.
  EXPECT_GE(drawn, 100);
  EXPECT_LE(drawn, 300);
}

TEST(RedrawPacerTest, ASkippedUpdateIsPending) {
  testing::FakeClock clock;
  RedrawPacer pacer;
  EXPECT_TRUE(pacer.ProgressDue(1, 1000));
  EXPECT_FALSE(pacer.ProgressDue(2, 1000));
  EXPECT_TRUE(pacer.ProgressPending());
  clock.AdvanceMillis(100);
  EXPECT_TRUE(pacer.ProgressDue(3, 1000));
  EXPECT_FALSE(pacer.ProgressPending());
  EXPECT_TRUE(pacer.ProgressDue(20, 1000));  // the bar grows
  EXPECT_TRUE(pacer.ProgressDue(1000, 1000));
}

TEST(RedrawPacerTest, KeysArePolledEveryFiftyMilliseconds) {
  testing::FakeClock clock;
  RedrawPacer pacer;
  EXPECT_TRUE(pacer.KeysDue());
  EXPECT_FALSE(pacer.KeysDue());
  clock.AdvanceMillis(49);
  EXPECT_FALSE(pacer.KeysDue());
  clock.AdvanceMillis(1);
  EXPECT_TRUE(pacer.KeysDue());
}

}  // namespace
}  // namespace quillet
