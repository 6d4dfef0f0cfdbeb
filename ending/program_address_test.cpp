#include "ending/program_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ending/code_address.h"

namespace quillet {
namespace {

struct AddressCase {
  std::uint64_t code_offset;
  std::uint64_t code_end;
  std::uint32_t address;
};

TEST(ProgramAddressTest, SmallExecutablesShowTheCodeOffsetInNormalisedForm) {
  const std::vector<AddressCase> cases = {
      {0x1234, 0x5000, 0x01230004},    // linear 1234
      {0x1A2B3, 0x80000, 0x1A2B0003},  // "1A2B:0003"
      {0xFFFFF, 0x10FFEF, 0xFFFF000F},
      {0x100000, 0x10FFEF, 0xFFFF0010},  // beyond 20 bits: segment FFFF
      {0x10FFEE, 0x10FFEF, 0xFFFFFFFE},
      {0, 0x5000, 0x00000001},  // never "no error address"
      {0x5000, 0x5000, kOutsideProgram},
      {0x9000, 0x5000, kOutsideProgram},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(CodeAddressOf(c.code_offset, c.code_end), c.address)
        << std::hex << "offset " << c.code_offset << " end " << c.code_end;
  }
}

TEST(ProgramAddressTest, TheUnitGrowsOnlyWhenTheCodeReachesPastSegmentFFFF) {
  EXPECT_EQ(CodeUnitShift(0), 0);
  EXPECT_EQ(CodeUnitShift(0x10FFEF), 0);
  EXPECT_EQ(CodeUnitShift(0x10FFF0), 1);
  EXPECT_EQ(CodeUnitShift(0x21FFDE), 1);
  EXPECT_EQ(CodeUnitShift(0x21FFDF), 2);
  EXPECT_EQ(CodeUnitShift(0x100000000), 12);
}

TEST(ProgramAddressTest, LinearAddressesKeepTheOrderOfCodeOffsetsInLargeExecutables) {
  for (const std::uint64_t code_end : {0x10FFEFull, 0x400000ull, 0x3A00000ull, 0xFFFFFFFFull}) {
    std::uint32_t previous = 0;
    // Steps of an odd size reach every kind of offset within a segment.
    for (std::uint64_t offset = 0; offset < code_end; offset += 4093) {
      const std::uint32_t linear = LinearAddress(CodeAddressOf(offset, code_end));
      ASSERT_GE(linear, previous) << std::hex << "offset " << offset << " end " << code_end;
      ASSERT_LT(linear, LinearAddress(kOutsideProgram)) << std::hex << "offset " << offset;
      previous = linear;
    }
    EXPECT_LT(LinearAddress(CodeAddressOf(code_end - 1, code_end)), LinearAddress(kOutsideProgram));
  }
}

}  // namespace
}  // namespace quillet
