#include "console/progress_line.h"

#include <string>

#include <gtest/gtest.h>

namespace quillet {
namespace {

// The bar as text: `done` filled squares and `pending` dots after the gap.
std::string Bar(int done, int pending) {
  return "   " + std::string(static_cast<std::size_t>(done), '\xFE') +
         std::string(static_cast<std::size_t>(pending), '\xF9');
}

TEST(ProgressLineTest, TheBarShortensFirstAndTheCountsStayWhole) {
  struct Case {
    std::int32_t current, total;
    int columns;
    std::string counts, bar;
  };
  const Case cases[] = {
      // Wide enough: the full bar, however wide the row.
      {7, 20, 200, "\r 35% [  7/ 20]", Bar(17, 33)},
      {7, 20, 80, "\r 35% [  7/ 20]", Bar(17, 33)},
      {20, 20, 80, "\r100% [ 20/ 20]", Bar(50, 0)},
      // Narrower: the bar takes what the counts leave, up to the last
      // column but one.
      {7, 20, 60, "\r 35% [  7/ 20]", Bar(14, 28)},
      {7, 20, 40, "\r 35% [  7/ 20]", Bar(7, 15)},
      {1234567, 2345678, 40, "\r 53% [1234567/2345678]", Bar(7, 7)},
      // Counts as long as they get do not fit beside the full bar on 80.
      {2147483647, 2147483647, 80, "\r100% [2147483647/2147483647]", Bar(48, 0)},
      // Too little room for a bar of ten cells: no bar at all.
      {1234567, 2345678, 36, "\r 53% [1234567/2345678]", Bar(5, 5)},
      {1234567, 2345678, 35, "\r 53% [1234567/2345678]", ""},
      // Too little room for the counts: they are cut, the share kept.
      {1234567, 2345678, 20, "\r 53% [1234567/23456", ""},
      {1, 2, 1, "\r", ""},
  };
  for (const Case& c : cases) {
    const ProgressText line = ProgressLine(c.current, c.total, c.columns);
    EXPECT_EQ(line.counts, c.counts) << c.current << "/" << c.total << " on " << c.columns;
    EXPECT_EQ(line.bar, c.bar) << c.current << "/" << c.total << " on " << c.columns;
    if (c.columns > 1) {
      EXPECT_LT(line.counts.size() - 1 + line.bar.size(), static_cast<std::size_t>(c.columns));
    }
  }
}

TEST(ProgressLineTest, TheLineCountOfAStreamIsCutOnlyOnATinyRow) {
  for (const int columns : {40, 60, 80, 200}) {
    EXPECT_EQ(LineCountLine(7, columns), "\r  7 lines read") << columns;
    EXPECT_EQ(LineCountLine(2147483647, columns), "\r2147483647 lines read") << columns;
  }
  EXPECT_EQ(LineCountLine(12345, 12), "\r12345 lines");
}

}  // namespace
}  // namespace quillet
