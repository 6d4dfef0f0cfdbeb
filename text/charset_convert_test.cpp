#include "text/charset_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/code_page.h"
#include "text/cp866_literal.h"
#include "text/utf8.h"

namespace quillet {
namespace {

std::string AllBytes() {
  std::string text;
  for (unsigned b = 0; b <= 0xFF; ++b) text += static_cast<char>(b);
  return text;
}

std::string InCharset(std::string_view cp866, Charset charset) {
  std::string out;
  AppendFromCp866(cp866, charset, out);
  return out;
}

// The cp866 form the obvious way: one character at a time.
std::string ReferenceForm(std::string_view text, Charset from) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    if (from == Charset::kUtf8) {
      code = DecodeUtf8(text, at);
    } else {
      const auto byte = static_cast<unsigned char>(text[at++]);
      code = from == Charset::kKoi8r ? Koi8rCodePoint(byte) : Cp866CodePoint(byte);
    }
    const int byte = code == kInvalidUtf8 ? -1 : Cp866ByteOf(code);
    out += byte < 0 ? kLackingByte : static_cast<char>(byte);
  }
  return out;
}

TEST(CharsetConvertTest, DetectsUtf8OnlyWhenValidWithAMultiByteCharacter) {
  struct Case {
    std::string bytes;
    Charset charset;
  };
  const std::string ascii(100, 'a');
  for (const Case& c : {
           Case{"", Charset::kCp866}, Case{ascii, Charset::kCp866}, Case{"Привет", Charset::kUtf8},
           Case{std::string("Привет"_cp866), Charset::kCp866},
           Case{ascii + "\xE2\x94\x80", Charset::kUtf8},
           Case{"\xEF\xBB\xBF", Charset::kUtf8},  // a byte order mark alone
           Case{"Привет\x8F", Charset::kCp866},   // one stray byte
           Case{"\xC0\xAF", Charset::kCp866},     // overlong
       }) {
    EXPECT_EQ(DetectCharset(c.bytes), c.charset) << c.bytes;
  }
}

TEST(CharsetConvertTest, EveryCp866ByteComesBackFromUtf8AndKoi8r) {
  const std::string all = AllBytes();
  EXPECT_EQ(Cp866Form(InCharset(all, Charset::kUtf8), Charset::kUtf8), all);
  EXPECT_EQ(Cp866Form(all, Charset::kCp866), all);
  // KOI8-R lacks 8 characters of code page 866 (Є є Ї ї Ў ў № ¤); the rest
  // come back.
  std::string koi8r;
  AppendFromCp866(all, Charset::kKoi8r, koi8r, '\0');
  const std::string back = Cp866Form(koi8r, Charset::kKoi8r);
  int lacking = 0;
  for (unsigned b = 0; b <= 0xFF; ++b) {
    if (koi8r[b] == '\0' && b != 0) {
      ++lacking;
    } else {
      EXPECT_EQ(back[b], all[b]) << std::hex << b;
    }
  }
  EXPECT_EQ(lacking, 8);
}

TEST(CharsetConvertTest, CharactersCp866LacksAndInvalidBytesBecomeOne127Each) {
  struct Case {
    std::string text;
    Charset from;
    std::string form;
    std::size_t lacking;
  };
  const std::string privet("Привет"_cp866);
  for (const Case& c : {
           Case{"«Привет» — 😀!", Charset::kUtf8, "\x7F" + privet + "\x7F \x7F \x7F!", 4},
           Case{"a\xE2\x84"
                "b",
                Charset::kUtf8,
                "a\x7F\x7F"
                "b",
                2},
           Case{"\x7F", Charset::kUtf8, "\x7F", 0},  // DEL is a character of its own
           Case{"№ 5", Charset::kUtf8, "\xFC 5", 0},
           Case{"\xF0\xD2\xC9\xD7\xC5\xD4\xBF", Charset::kKoi8r, privet + "\x7F", 1},
           Case{"\x7F\x9D", Charset::kKoi8r, "\x7F\x7F", 1},  // DEL, superscript two
       }) {
    std::string form;
    EXPECT_EQ(AppendCp866Form(c.text, c.from, form), c.lacking) << c.text;
    EXPECT_EQ(form, c.form) << c.text;
  }
}

TEST(CharsetConvertTest, FastFormEqualsTheReferenceOnGeneratedText) {
  // Pieces that meet the eight-byte runs at every offset: ASCII, Cyrillic,
  // pseudographics, characters cp866 lacks and broken sequences.
  const std::vector<std::string> pieces = {"a", "Hello, ", "П",    "ё",    "─",        "■",    "№",
                                           "«", "😀",       "\xD0", "\x9F", "\xE2\x94", "\xFF", " "};
  std::mt19937 random(866);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 24);
    for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    for (const Charset from : {Charset::kUtf8, Charset::kKoi8r, Charset::kCp866}) {
      const std::string expected = ReferenceForm(text, from);
      ASSERT_EQ(Cp866Form(text, from), expected) << ::testing::PrintToString(text);
      // Written over the text itself, as a message buffer may be.
      std::string in_place = text;
      const Cp866FormSize size = WriteCp866Form(in_place, from, in_place.data());
      in_place.resize(size.size);
      ASSERT_EQ(in_place, expected) << ::testing::PrintToString(text);
    }
  }
}

TEST(CharsetConvertTest, Cp866TextInKoi8rMarksWhatKoi8rLacks) {
  EXPECT_EQ(InCharset("Ёж №1 ╬"_cp866, Charset::kKoi8r), "\xB3\xD6 ?1 \xBE");
  EXPECT_EQ(InCharset("Ёж №1 ╬"_cp866, Charset::kUtf8), "Ёж №1 ╬");
  EXPECT_EQ(InCharset("Ёж"_cp866, Charset::kCp866), std::string("Ёж"_cp866));
}

TEST(CharsetConvertTest, PrefixesEndBetweenCharacters) {
  struct Case {
    std::string text;
    Charset charset;
    std::size_t count;
    std::size_t size;
  };
  for (const Case& c :
       {Case{"Привет", Charset::kUtf8, 3, 6}, Case{"Привет", Charset::kUtf8, 99, 12},
        Case{"a\xE2\x84"
             "b",
             Charset::kUtf8, 2, 2},
        Case{"─x", Charset::kUtf8, 1, 3}, Case{"abc", Charset::kKoi8r, 2, 2},
        Case{"abc", Charset::kCp866, 5, 3}, Case{"", Charset::kUtf8, 1, 0}}) {
    EXPECT_EQ(CharsPrefixSize(c.text, c.charset, c.count), c.size) << c.text << " " << c.count;
  }
}

}  // namespace
}  // namespace quillet
