#include "ending/code_address.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(CodeAddressTest, LinearAddressIsSegmentTimesSixteenPlusOffset) {
  EXPECT_EQ(LinearAddress(0x00010010), 0x20u);
  EXPECT_EQ(LinearAddress(0), 0u);
  EXPECT_EQ(LinearAddress(0x1F2000B0), 0x1F2B0u);
  EXPECT_EQ(LinearAddress(0xFFFFFFFF), 0x10FFEFu);
}

}  // namespace
}  // namespace quillet
