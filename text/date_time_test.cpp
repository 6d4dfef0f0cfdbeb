#include "text/date_time.h"

#include <gtest/gtest.h>

#include "testing/fake_clock.h"

namespace quillet {
namespace {

TEST(DateTimeTest, PackedLayoutHoldsEachFieldInItsBits) {
  const PackedDateTime packed = PackDateTime({1999, 3, 5, 9, 5, 0});
  EXPECT_EQ(packed, (19u << 25) | (3u << 21) | (5u << 16) | (9u << 11) | (5u << 5));
  const DateTimeFields back = UnpackDateTime(PackDateTime({2107, 12, 31, 23, 59, 58}));
  EXPECT_EQ(back.year, 2107);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);
  EXPECT_EQ(back.second, 58);
}

TEST(DateTimeTest, TimeStampOfTheClockHasEvenSeconds) {
  testing::FakeClock clock;
  struct Case {
    platform::LocalTime now;
    const char* stamp;
  };
  const Case cases[] = {
      {{1999, 3, 5, 9, 5, 0, 0}, "05-03-1999 09:05:00"},
      {{2024, 12, 31, 23, 59, 7, 99}, "31-12-2024 23:59:06"},
      {{2024, 1, 2, 3, 4, 59, 0}, "02-01-2024 03:04:58"},
      // Seven bits of year: 2108 wraps round to 1980.
      {{2108, 6, 7, 8, 9, 10, 0}, "07-06-1980 08:09:10"},
  };
  for (const Case& c : cases) {
    clock.SetLocal(c.now);
    EXPECT_EQ(TimeStamp(), c.stamp) << c.stamp;
    EXPECT_EQ(TimeStamp().size(), 19u);
  }
}

TEST(DateTimeTest, SeparatorsAreUsedUpToFourBytes) {
  const PackedDateTime packed = PackDateTime({2001, 2, 3, 4, 5, 6});
  EXPECT_EQ(DateText(packed, ""), "03022001");
  EXPECT_EQ(DateText(packed, "."), "03.02.2001");
  EXPECT_EQ(DateText(packed, "<-->|"), "03<-->02<-->2001");
  EXPECT_EQ(TimeText(packed, ""), "040506");
  EXPECT_EQ(TimeText(packed, "abcdef"), "04abcd05abcd06");
  EXPECT_EQ(DateTimeText(packed, "/", "."), "03/02/2001 04.05.06");
}

}  // namespace
}  // namespace quillet
