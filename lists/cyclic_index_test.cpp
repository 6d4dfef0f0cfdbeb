#include "lists/cyclic_index.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(CyclicIndexTest, WrapIndexMapsBeyondCountBackAndLeavesZeroAlone) {
  struct Case {
    std::int32_t index;
    std::int32_t count;
    std::int32_t wrapped;
  };
  for (const Case& c : {Case{6, 5, 1}, Case{5, 5, 5}, Case{1, 5, 1}, Case{0, 5, 0}, Case{13, 5, 3},
                        Case{7, 0, 7}, Case{-1, 5, -1}, Case{-6, 5, -1}, Case{-7, 3, -1}}) {
    std::int32_t index = c.index;
    WrapIndex(index, c.count);
    EXPECT_EQ(index, c.wrapped) << "index " << c.index << " count " << c.count;
  }
}

TEST(CyclicIndexTest, CycleIndexMapsZeroToCountAndCountPlusOneToOne) {
  struct Case {
    std::int32_t index;
    std::int32_t count;
    std::uint16_t cycled;
  };
  for (const Case& c : {Case{0, 5, 5}, Case{6, 5, 1}, Case{1, 5, 1}, Case{5, 5, 5}, Case{3, 0, 0},
                        Case{0, 1, 1}, Case{2, 1, 1}}) {
    EXPECT_EQ(CycleIndex(c.index, c.count), c.cycled)
        << "index " << c.index << " count " << c.count;
  }
  static_assert(CycleIndex(0, 5) == 5);
}

}  // namespace
}  // namespace quillet
