/*
 * Checks recoding between code page 866 and Windows-1251 and the lookups from a character to its
 * byte. Small helpers turn numbers into bytes and back, so that expectations can be written as
 * hexadecimal values. The recoding tests cover the ends of the letter ranges, the round trip, the
 * bytes that keep their value and unknown directions. The lookup tests go from byte to character
 * and back, then try single characters that one or both pages lack.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

char Byte(unsigned value) { return static_cast<char>(value); }
// Passing through unsigned char makes 0xC0 compare as 192; a signed char would widen to a huge
// unsigned value.
unsigned Value(char byte) { return static_cast<unsigned char>(byte); }

// Both ends are included. The counter is wider than a byte, so a last value of 0xFF still ends the
// loop.
std::string AllBytes(unsigned first, unsigned last) {
  std::string text;
  for (unsigned b = first; b <= last; ++b) text += Byte(b);
  return text;
}

TEST(CodePageTest, RecodesRussianLettersTo1251) {
  struct Case {
    unsigned from;
    unsigned to;
  };
  for (const Case& c : {Case{0x80, 0xC0}, Case{0x9F, 0xDF}, Case{0xA0, 0xE0}, Case{0xAF, 0xEF},
                        Case{0xE0, 0xF0}, Case{0xEF, 0xFF}, Case{0xF0, 0xA8}, Case{0xF1, 0xB8}}) {
    EXPECT_EQ(Value(RecodeChar(Byte(c.from), kCp866ToCp1251)), c.to) << std::hex << c.from;
  }
}

TEST(CodePageTest, RecodesFrom1251IncludingTheNumeroSign) {
  struct Case {
    unsigned from;
    unsigned to;
  };
  for (const Case& c : {Case{0xC0, 0x80}, Case{0xEF, 0xAF}, Case{0xF0, 0xE0}, Case{0xFF, 0xEF},
                        Case{0xA8, 0xF0}, Case{0xB8, 0xF1}, Case{0xB9, '#'}, Case{'#', '#'}}) {
    EXPECT_EQ(Value(RecodeChar(Byte(c.from), kCp1251ToCp866)), c.to) << std::hex << c.from;
  }
}

TEST(CodePageTest, RussianLettersSurviveTheRoundTrip) {
  const std::string letters = AllBytes(0x80, 0xAF) + AllBytes(0xE0, 0xF1);
  EXPECT_EQ(RecodeStr(RecodeStr(letters, kCp866ToCp1251), kCp1251ToCp866), letters);
  // The numero sign is the lossy case: 0xB9 becomes '#', which the way back leaves alone.
  EXPECT_EQ(RecodeStr(RecodeStr("\xB9", kCp1251ToCp866), kCp866ToCp1251), "#");
}

TEST(CodePageTest, PseudographicsStayOnTheWayOutAndBecomeLettersOnTheWayIn) {
  const std::string box = AllBytes(0xC0, 0xDF);
  EXPECT_EQ(RecodeStr(box, kCp866ToCp1251), box);
  // The same bytes are capital letters in Windows-1251, so they move down by 0x40: 0xC0 becomes
  // 0x80.
  EXPECT_EQ(RecodeStr(box, kCp1251ToCp866), AllBytes(0x80, 0x9F));
  EXPECT_EQ(RecodeStr(AllBytes(0xB0, 0xBF), kCp866ToCp1251), AllBytes(0xB0, 0xBF));
  EXPECT_EQ(RecodeStr(AllBytes(0, 0x7F), kCp866ToCp1251), AllBytes(0, 0x7F));
  EXPECT_EQ(RecodeStr(AllBytes(0, 0x7F), kCp1251ToCp866), AllBytes(0, 0x7F));
}

TEST(CodePageTest, OtherDirectionsLeaveTheTextUnchanged) {
  const std::string all = AllBytes(0, 0xFF);
  for (std::uint8_t direction : {0, 3, 255}) {
    EXPECT_EQ(RecodeStr(all, direction), all) << int{direction};
    EXPECT_EQ(RecodeChar(Byte(0x80), direction), Byte(0x80)) << int{direction};
  }
}

TEST(CodePageTest, EveryByteOfBothCodePagesHasItsOwnCharacter) {
  // A code point listed twice in a page would fail here, because the lookup can return just one of
  // its two bytes.
  for (unsigned b = 0; b <= 0xFF; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(Cp866ByteOf(Cp866CodePoint(byte)), static_cast<int>(b)) << std::hex << b;
    EXPECT_EQ(Koi8rByteOf(Koi8rCodePoint(byte)), static_cast<int>(b)) << std::hex << b;
  }
}

TEST(CodePageTest, CharactersMapToTheirBytesOrToNone) {
  struct Case {
    char32_t code;
    int cp866;
    int koi8r;
  };
  for (const Case& c : {
           Case{U'A', 'A', 'A'},
           Case{U'П', 0x8F, 0xF0},
           Case{U'р', 0xE0, 0xD2},
           Case{U'ё', 0xF1, 0xA3},
           Case{U'Ё', 0xF0, 0xB3},
           Case{U'■', 0xFE, 0x94},
           Case{U'№', 0xFC, -1},
           Case{U'Ў', 0xF6, -1},
           Case{U'©', -1, 0xBF},
           Case{U'«', -1, -1},
           Case{U'☺', -1, -1},
       }) {
    // The cast prints the code as a number; C++20 streams do not accept a char32_t.
    EXPECT_EQ(Cp866ByteOf(c.code), c.cp866) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(Koi8rByteOf(c.code), c.koi8r) << std::hex << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace quillet
