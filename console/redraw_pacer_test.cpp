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

// Offers the update `current` until the pacer draws it; the number of offers
// it took, or 0 when it was not drawn within two clock strides.
int OffersUntilDrawn(RedrawPacer& pacer, std::int32_t current, std::int32_t total) {
  for (int offers = 1; offers <= 2 * static_cast<int>(RedrawPacer::kClockStride); ++offers) {
    if (pacer.ProgressDue(current, total)) return offers;
  }
  return 0;
}

TEST(RedrawPacerTest, ASkippedUpdateIsPendingUntilItsTimeComes) {
  testing::FakeClock clock;
  RedrawPacer pacer;
  EXPECT_TRUE(pacer.ProgressDue(1, 1000));
  EXPECT_FALSE(pacer.ProgressDue(2, 1000));
  EXPECT_TRUE(pacer.ProgressPending());
  // Without time passing, an unchanged percentage is never drawn.
  EXPECT_EQ(OffersUntilDrawn(pacer, 2, 1000), 0);
  clock.AdvanceMillis(100);
  // The clock is read every kClockStride offers: the update is drawn within
  // that many.
  const int offers = OffersUntilDrawn(pacer, 3, 1000);
  EXPECT_GE(offers, 1);
  EXPECT_LE(offers, static_cast<int>(RedrawPacer::kClockStride));
  EXPECT_FALSE(pacer.ProgressPending());
  EXPECT_TRUE(pacer.ProgressDue(20, 1000));  // the bar grows: drawn at once
  EXPECT_TRUE(pacer.ProgressDue(1000, 1000));
}

TEST(RedrawPacerTest, KeysArePolledEveryFiftyMilliseconds) {
  testing::FakeClock clock;
  RedrawPacer pacer;
  auto polls = [&pacer] {
    int due = 0;
    for (std::uint32_t i = 0; i < 2 * RedrawPacer::kClockStride; ++i) due += pacer.KeysDue();
    return due;
  };
  EXPECT_TRUE(pacer.KeysDue());  // the first offer polls
  EXPECT_EQ(polls(), 0);
  clock.AdvanceMillis(49);
  EXPECT_EQ(polls(), 0);
  clock.AdvanceMillis(1);
  EXPECT_EQ(polls(), 1);
}

}  // namespace
}  // namespace quillet
