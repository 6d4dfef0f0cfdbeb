#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace quillet {
namespace {

struct FormatCase {
  double value;
  std::int16_t width;
  std::int16_t decimals;
  std::string_view text;
};

TEST(NumberTextTest, FormatRealRoundsHalvesAwayFromZero) {
  for (const FormatCase& c : {
           FormatCase{42, 1, 0, "42"},
           FormatCase{-3, 1, 0, "-3"},
           FormatCase{2.5, 1, 0, "3"},
           FormatCase{-2.5, 1, 0, "-3"},
           FormatCase{0.5, 1, 0, "1"},
           FormatCase{-0.5, 1, 0, "-1"},
           FormatCase{9.5, 1, 0, "10"},
           FormatCase{-99.5, 1, 0, "-100"},
           FormatCase{0.49999999999999994, 1, 0, "0"},  // the double just below a half
           FormatCase{1e15 + 0.5, 1, 0, "1000000000000001"},
           FormatCase{4294967295.0, 1, 0, "4294967295"},
           FormatCase{-2147483648.0, 1, 0, "-2147483648"},
           FormatCase{0.125, 1, 2, "0.13"},
           FormatCase{-0.125, 1, 2, "-0.13"},
           FormatCase{0.0625, 1, 3, "0.063"},
           FormatCase{1234.5678, 1, 2, "1234.57"},
           FormatCase{2.675, 1, 2, "2.67"},  // 2.675 is stored just below the half
           FormatCase{-0.4, 1, 0, "0"},
           FormatCase{-0.001, 1, 2, "0.00"},
           FormatCase{-0.0, 1, 0, "0"},
       }) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(NumberTextTest, FormatRealPadsToTheWidthAndNeverCuts) {
  for (const FormatCase& c : {
           FormatCase{42, 5, 0, "   42"},
           FormatCase{42, 0, 0, "42"},
           FormatCase{42, -3, 0, "42"},
           FormatCase{42, -32768, 0, "42"},
           FormatCase{12.5, 3, 0, " 13"},
           FormatCase{100, 3, 0, "100"},
           FormatCase{0, 3, 0, "  0"},
           FormatCase{123456, 3, 0, "123456"},
           FormatCase{1234.5678, 10, 2, "   1234.57"},
           FormatCase{-1.5, 6, 1, "  -1.5"},
       }) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
  EXPECT_EQ(FormatReal(1, 300, 0), std::string(254, ' ') + "1");
  EXPECT_EQ(FormatReal(1, 32767, 0).size(), 255u);
}

TEST(NumberTextTest, FormatRealWritesAtMostElevenDecimals) {
  EXPECT_EQ(FormatReal(3.14159, 1, 11), "3.14159000000");
  EXPECT_EQ(FormatReal(1, 1, 15), "1.00000000000");
  EXPECT_EQ(FormatReal(1.0 / 3, 1, 32767), "0.33333333333");
  EXPECT_EQ(FormatReal(2.5, 1, -2), "3");
}

TEST(NumberTextTest, FormatRealCopesWithValuesThatAreNoNumbersOrHuge) {
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::quiet_NaN(), 5, 0), "  NaN");
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::infinity(), 1, 2), "Inf");
  EXPECT_EQ(FormatReal(-std::numeric_limits<double>::infinity(), 1, 2), "-Inf");
  const std::string huge = FormatReal(-DBL_MAX, 1, 11);
  EXPECT_EQ(huge.size(), 1 + 309 + 1 + 11u);
  EXPECT_EQ(huge.substr(0, 5), "-1797");
  const std::string big = FormatReal(1e300, 1, 0);
  EXPECT_EQ(big.size(), 301u);
  EXPECT_EQ(big.substr(0, 16), "1000000000000000");
  EXPECT_EQ(FormatReal(-DBL_TRUE_MIN, 1, 11), "0.00000000000");
  EXPECT_EQ(FormatReal(DBL_TRUE_MIN, 1, 0), "0");
}

TEST(NumberTextTest, GroupedNumberPutsACommaBeforeEachThreeDigits) {
  for (const auto& [count, text] : {std::pair<std::uint64_t, const char*>{0, "0"},
                                    {999, "999"},
                                    {1000, "1,000"},
                                    {21211, "21,211"},
                                    {1234567, "1,234,567"}}) {
    EXPECT_EQ(GroupedNumber(count), text) << count;
  }
}

TEST(NumberTextTest, RealToStrAndZeroPadding) {
  EXPECT_EQ(RealToStr(2.5, 1), "3");
  EXPECT_EQ(RealToStr(42, 4), "  42");
  EXPECT_EQ(RealToZeroPadded(5, 2), "05");
  EXPECT_EQ(RealToZeroPadded(7, 3), "007");
  EXPECT_EQ(RealToZeroPadded(2024, 2), "2024");
}

TEST(NumberTextTest, StrToRealReadsAWholeNumberTextOrGivesZero) {
  struct Case {
    std::string_view text;
    double value;
  };
  for (const Case& c : {Case{"  17", 17},  Case{"17", 17},       Case{"-2.5", -2.5}, Case{"+3", 3},
                        Case{"1e3", 1000}, Case{"1.5E-1", 0.15}, Case{".5", 0.5},    Case{"5.", 5},
                        Case{"17a", 0},    Case{"17 ", 0},       Case{"", 0},        Case{"a", 0},
                        Case{"   ", 0},    Case{"-", 0},         Case{"+.", 0},      Case{"1e", 0},
                        Case{"1e+", 0},    Case{"\t17", 0},      Case{"inf", 0},     Case{"nan", 0},
                        Case{"0x10", 0},   Case{"1e400", 0},     Case{"--1", 0}}) {
    EXPECT_EQ(StrToReal(c.text), c.value) << "text [" << c.text << "]";
  }
}

TEST(NumberTextTest, LongToHexWritesEightDigits) {
  EXPECT_EQ(LongToHex(0), "00000000");
  EXPECT_EQ(LongToHex(0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(LongToHex(0x1234ABCD), "1234ABCD");
  EXPECT_EQ(LongToHex(static_cast<std::uint32_t>(-1)), "FFFFFFFF");
}

TEST(NumberTextTest, HexToLongReadsUpperCaseDigitsOfTheFirstEightBytes) {
  struct Case {
    std::string_view text;
    std::int32_t value;
  };
  for (const Case& c :
       {Case{"1A", 26}, Case{"1a", -1}, Case{"", 0}, Case{"G", -1}, Case{"123456789", 0x12345678},
        Case{"12345678G", 0x12345678}, Case{"0000000G", -1}, Case{"FFFFFFFF", -1},
        Case{"80000000", std::numeric_limits<std::int32_t>::min()}, Case{"7FFFFFFF", 0x7FFFFFFF},
        Case{" 1", -1}}) {
    EXPECT_EQ(HexToLong(c.text), c.value) << "text [" << c.text << "]";
  }
}

TEST(NumberTextTest, CodeAddressesRoundTripThroughTheirText) {
  EXPECT_EQ(AddressToStr(0x1F2000B0), "1F20:00B0");
  EXPECT_EQ(AddressToStr(0), "0000:0000");
  EXPECT_EQ(StrToAddress(AddressToStr(0xDEADBEEF)), 0xDEADBEEFu);
  EXPECT_EQ(HiWord(0x1F2000B0), 0x1F20);
  EXPECT_EQ(LoWord(0x1F2000B0), 0x00B0);
}

TEST(NumberTextTest, StrToAddressReadsSegmentAndUpToFourOffsetDigits) {
  struct Case {
    std::string_view text;
    std::uint32_t address;
  };
  for (const Case& c :
       {Case{"0001:0010", 0x00010010}, Case{"0001:00105", 0x00010010}, Case{"1:2", 0x00010002},
        Case{"12", 0x12}, Case{"123456", 0x1234}, Case{"", 0}, Case{"0001:zz", 0x0001FFFF},
        Case{"XY:0010", 0xFFFF0010}, Case{"12345:0001", 0x23450001}, Case{":0010", 0x10}}) {
    EXPECT_EQ(StrToAddress(c.text), c.address) << "text [" << c.text << "]";
  }
  // Only the first 32 bytes count: a colon beyond them is not seen, and
  // offset digits beyond them are not read.
  EXPECT_EQ(StrToAddress("0012" + std::string(28, '0') + ":0010"), 0x12u);
  EXPECT_EQ(StrToAddress("0012" + std::string(24, '0') + ":0010"), 0x1u);
}

}  // namespace
}  // namespace quillet
