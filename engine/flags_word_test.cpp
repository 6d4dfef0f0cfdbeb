#include "engine/flags_word.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(FlagsWordTest, HasFlagsNeedsEveryBitOfTheMask) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t mask;
    bool has;
  };
  for (const Case& c : {Case{0, 0, true}, Case{8, 8, true}, Case{9, 8, true}, Case{15, 8, true},
                        Case{7, 8, false}, Case{8, 9, false}, Case{1279, 1279, true},
                        Case{0xFFFFFFFF, 0x80000001, true}, Case{0x80000000, 0x80000001, false}}) {
    EXPECT_EQ(HasFlags(c.flags, c.mask), c.has) << "flags " << c.flags << " mask " << c.mask;
  }
}

}  // namespace
}  // namespace quillet
