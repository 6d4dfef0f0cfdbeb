/*
 * Checks case mapping in code page 866 and single-byte replacement. The case tests compare chosen
 * pairs first, then walk the 256 byte values and use kLetterChars to decide which may change. The
 * string tests go through the copying and the in-place forms. The replacement tests fix the order
 * in which pairs apply and compare a short text with a long one, since the two take different
 * paths.
 */
#include "text/text_case.h"

#include <gtest/gtest.h>

#include <string>

#include "text/char_class.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

char Byte(unsigned value) { return static_cast<char>(value); }

TEST(TextCaseTest, CaseMapsTheLettersOfCodePage866) {
  struct Case {
    unsigned lower;
    unsigned upper;
  };
  // The pairs are the ends of the ranges. The distance differs: 0xA0-0xAF lie 0x20 above their
  // capitals, 0xE0-0xEF lie 0x50 above.
  for (const Case& c : {Case{'a', 'A'}, Case{'z', 'Z'}, Case{0xA0, 0x80}, Case{0xAF, 0x8F},
                        Case{0xE0, 0x90}, Case{0xEF, 0x9F}, Case{0xF1, 0xF0}}) {
    EXPECT_EQ(UpperChar(Byte(c.lower)), Byte(c.upper)) << std::hex << c.lower;
    EXPECT_EQ(LowerChar(Byte(c.upper)), Byte(c.lower)) << std::hex << c.upper;
  }
}

TEST(TextCaseTest, OnlyLettersChangeAndTheMapsAreInverse) {
  int lower_letters = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const char byte = Byte(b);
    const char upper = UpperChar(byte);
    const char lower = LowerChar(byte);
    if (!kLetterChars.Contains(byte)) {
      EXPECT_EQ(upper, byte) << "byte " << b;
      EXPECT_EQ(lower, byte) << "byte " << b;
      EXPECT_TRUE(IsUpperChar(byte)) << "byte " << b;
      continue;
    }
    // Every letter is exactly one of a pair: upper case or lower case.
    EXPECT_NE(upper == byte, lower == byte) << "byte " << b;
    EXPECT_TRUE(kLetterChars.Contains(upper) && kLetterChars.Contains(lower)) << "byte " << b;
    // For 'a', upper is 'A' and lowering it must return 'a'. For 'A', upper is the byte itself, so
    // lowering must give its partner instead.
    EXPECT_EQ(LowerChar(upper), upper == byte ? lower : byte) << "byte " << b;
    EXPECT_EQ(UpperChar(lower), lower == byte ? upper : byte) << "byte " << b;
    EXPECT_EQ(IsUpperChar(byte), upper == byte) << "byte " << b;
    if (upper != byte) ++lower_letters;
  }
  // 26 Latin letters and 33 Russian ones, ё included; this catches a letter missing from the maps.
  EXPECT_EQ(lower_letters, 26 + 33);
}

TEST(TextCaseTest, PseudographicsAndFurtherLettersKeepTheirCase) {
  for (unsigned b : {0xB0u, 0xC5u, 0xDFu, 0xF2u, 0xF7u, 0xFFu, unsigned{'5'}, unsigned{' '}}) {
    EXPECT_EQ(UpperChar(Byte(b)), Byte(b)) << std::hex << b;
    EXPECT_EQ(LowerChar(Byte(b)), Byte(b)) << std::hex << b;
  }
  EXPECT_TRUE(IsUpperChar(Byte(0x80)));
  EXPECT_FALSE(IsUpperChar(Byte(0xA0)));
  EXPECT_FALSE(IsUpperChar('z'));
}

TEST(TextCaseTest, StringFormsMapEveryByteAndKeepTheLength) {
  EXPECT_EQ(UpperStr("Ёлка, hello 1!"_cp866), "ЁЛКА, HELLO 1!"_cp866);
  EXPECT_EQ(LowerStr("ЁЛКА, HELLO 1!"_cp866), "ёлка, hello 1!"_cp866);
  constexpr std::string_view kGreeting = "Привет World"_cp866;
  std::string text(kGreeting);
  UpperInPlace(text);
  EXPECT_EQ(text, "ПРИВЕТ WORLD"_cp866);
  LowerInPlace(text);
  EXPECT_EQ(text, "привет world"_cp866);
  // The explicit length keeps the zero byte and the 'b' after it; a plain C string would end at
  // 'a'.
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(UpperStr(with_nul), std::string("A\0B", 3));
}

TEST(TextCaseTest, ReplaceCharReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceChar("a-b-c--", '-', '+'), "a+b+c++");
  EXPECT_EQ(ReplaceChar("", '-', '+'), "");
}

TEST(TextCaseTest, ReplaceCharPairsAppliesPairsInOrderAndIgnoresAnOddByte) {
  struct Case {
    const char* text;
    const char* pairs;
    const char* expected;
  };
  // With "abbc", "aabb" first becomes "bbbb" and then "cccc". With "bcab", "abc" becomes "acc" and
  // then "bcc": the new b stays, as its pair has already run.
  for (const Case& c : {Case{"abc", "", "abc"}, Case{"abc", "a", "abc"}, Case{"abc", "axb", "xbc"},
                        Case{"aabb", "abbc", "cccc"}, Case{"abc", "bcab", "bcc"}}) {
    EXPECT_EQ(ReplaceCharPairs(c.text, c.pairs), c.expected)
        << "text " << c.text << " pairs " << c.pairs;
  }
}

TEST(TextCaseTest, ReplaceCharPairsGivesTheSameResultOnLongTexts) {
  // Long texts take the composed table; it must chain pairs the same way.
  const std::string pairs = "abbccaxy";
  std::string short_text = "abcxyz";
  std::string long_text;
  for (int i = 0; i < 100; ++i) long_text += short_text;
  std::string expected;
  // Six bytes go pair by pair, while the 600 bytes of long_text use the composed table, so the
  // expected text comes from the other path.
  const std::string short_result = ReplaceCharPairs(short_text, pairs);
  for (int i = 0; i < 100; ++i) expected += short_result;
  // The literal anchors both paths: a becomes b, c and finally a again, b and c also end as a, and
  // x becomes y.
  EXPECT_EQ(short_result, "aaayyz");
  EXPECT_EQ(ReplaceCharPairs(long_text, pairs), expected);
  ReplaceCharPairsInPlace(long_text, pairs);
  EXPECT_EQ(long_text, expected);
}

}  // namespace
}  // namespace quillet
