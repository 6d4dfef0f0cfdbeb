#include "console/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

std::string Encoded(Charset charset, ControlBytes controls, std::string_view cp866) {
  std::string out;
  ConsoleEncoder(charset, controls).Append(out, cp866);
  return out;
}

std::string EncodedIn(Charset charset, ControlBytes controls, std::string_view text, Charset from) {
  std::string out;
  ConsoleEncoder(charset, controls).AppendIn(out, text, from);
  return out;
}

TEST(TerminalTextTest, TheLocalesCodesetGivesTheConsolesCharset) {
  struct Case {
    const char* codeset;
    Charset charset;
  };
  // Plain ASCII (the C locale of cron) and an unknown or missing name get
  // UTF-8; only a locale that says cp866 gets it.
  for (const Case& c : {
           Case{"UTF-8", Charset::kUtf8},
           Case{"KOI8-R", Charset::kKoi8r},
           Case{"IBM866", Charset::kCp866},
           Case{"ANSI_X3.4-1968", Charset::kUtf8},
           Case{"", Charset::kUtf8},
           Case{"ISO-8859-1", Charset::kUtf8},
       }) {
    EXPECT_EQ(ConsoleCharset(c.codeset), c.charset) << c.codeset;
  }
}

TEST(TerminalTextTest, ReasonsAreEnglishForALanguageOtherThanRussianOffACp866Console) {
  struct Case {
    const char* language;
    Charset console;
    bool english;
  };
  for (const Case& c : {
           Case{"en", Charset::kUtf8, true},
           Case{"de", Charset::kKoi8r, true},
           Case{"ru", Charset::kUtf8, false},
           Case{"C", Charset::kUtf8, false},
           Case{"", Charset::kUtf8, false},
           Case{"en", Charset::kCp866, false},
       }) {
    EXPECT_EQ(ReasonsInEnglish(c.language, c.console), c.english) << c.language;
  }
}

TEST(TerminalTextTest, ConsoleTextInEachCharsetOnATerminalAndInAStream) {
  // Letters, the filled square, the small dot, a form feed, an Esc, a TAB
  // and the line end.
  const std::string text = std::string("Ёж ■∙"_cp866) + "\f\x1b\t\r\n";
  struct Case {
    Charset charset;
    ControlBytes controls;
    std::string expected;
  };
  for (const Case& c : {
           Case{Charset::kUtf8, ControlBytes::kShow, "Ёж ■∙♀←\t\r\n"},
           Case{Charset::kUtf8, ControlBytes::kKeep, "Ёж ■∙\f\x1b\t\r\n"},
           Case{Charset::kKoi8r, ControlBytes::kShow, "\xB3\xD6 \x94\x95??\t\r\n"},
           Case{Charset::kKoi8r, ControlBytes::kKeep, "\xB3\xD6 \x94\x95\f\x1b\t\r\n"},
           Case{Charset::kCp866, ControlBytes::kShow, std::string("Ёж ■∙"_cp866) + "??\t\r\n"},
           Case{Charset::kCp866, ControlBytes::kKeep, text},
           // A stream: the Esc in caret notation, the form feed and the line
           // controls as they are.
           Case{Charset::kUtf8, ControlBytes::kCaret, "Ёж ■∙\f^[\t\r\n"},
           Case{Charset::kCp866, ControlBytes::kCaret, std::string("Ёж ■∙"_cp866) + "\f^[\t\r\n"},
       }) {
    EXPECT_EQ(Encoded(c.charset, c.controls, text), c.expected)
        << static_cast<int>(c.charset) << " " << static_cast<int>(c.controls);
  }
  EXPECT_TRUE(ConsoleEncoder(Charset::kCp866, ControlBytes::kKeep).passes_cp866());
  EXPECT_FALSE(ConsoleEncoder(Charset::kCp866, ControlBytes::kShow).passes_cp866());
  EXPECT_FALSE(ConsoleEncoder(Charset::kCp866, ControlBytes::kCaret).passes_cp866());
  // Every other byte becomes its glyph, the whole upper half included.
  std::string all;
  for (unsigned b = 0; b <= 0xFF; ++b) all += static_cast<char>(b);
  std::string expected;
  for (unsigned b = 0; b <= 0xFF; ++b) {
    if (b == '\t' || b == '\n' || b == '\r') {
      expected += static_cast<char>(b);
    } else {
      ConsoleEncoder(Charset::kUtf8, ControlBytes::kShow)
          .AppendGlyph(expected, GlyphOf(static_cast<unsigned char>(b)));
    }
  }
  EXPECT_EQ(Encoded(Charset::kUtf8, ControlBytes::kShow, all), expected);
}

TEST(TerminalTextTest, EveryByteIsConvertedWhereverItStandsAmongPrintableText) {
  // Runs of printable ASCII are copied eight bytes at a time: a byte at the
  // edge of that range, anywhere in such a run, must still be converted.
  const ConsoleEncoder terminal(Charset::kUtf8, ControlBytes::kShow);
  for (const unsigned char special : {0x00, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xE0, 0xFF}) {
    std::string one;
    terminal.Append(one, std::string(1, static_cast<char>(special)));
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = static_cast<char>(special);
      std::string expected(17, 'a');
      expected.replace(at, 1, one);
      EXPECT_EQ(Encoded(Charset::kUtf8, ControlBytes::kShow, text), expected)
          << "byte " << static_cast<int>(special) << " at " << at;
    }
  }
}

TEST(TerminalTextTest, PartsInOtherCharsetsAreShownCharacterByCharacter) {
  // Guillemets and the euro sign, which code page 866 lacks; an emoji; a C1
  // control; an invalid byte.
  const std::string utf8 = "«Юникод» € 😀\xC2\x9B\xFF";
  struct Case {
    Charset charset;
    ControlBytes controls;
    std::string text;
    Charset from;
    std::string expected;
  };
  for (const Case& c : {
           Case{Charset::kUtf8, ControlBytes::kShow, utf8, Charset::kUtf8, "«Юникод» € 😀?⌂"},
           Case{Charset::kUtf8, ControlBytes::kKeep, utf8, Charset::kUtf8,
                "«Юникод» € 😀\xC2\x9B\x7F"},
           Case{Charset::kKoi8r, ControlBytes::kKeep, utf8, Charset::kUtf8,
                "?\xE0\xCE\xC9\xCB\xCF\xC4? ? ??\x7F"},
           Case{Charset::kCp866, ControlBytes::kKeep, utf8, Charset::kUtf8,
                "?" + std::string("Юникод"_cp866) + "? ? ??\x7F"},
           // A stream: no C1 control either, the invalid byte as the 127 it
           // stands for.
           Case{Charset::kUtf8, ControlBytes::kCaret, utf8 + "\x1B", Charset::kUtf8,
                "«Юникод» € 😀?^?^["},
           Case{Charset::kUtf8, ControlBytes::kShow, "\xF0\xD2\xC9\x0C\xBF", Charset::kKoi8r,
                "При♀©"},
       }) {
    EXPECT_EQ(EncodedIn(c.charset, c.controls, c.text, c.from), c.expected)
        << static_cast<int>(c.charset) << " " << static_cast<int>(c.controls);
  }
}

TEST(TerminalTextTest, OnlyCharactersOfOneCellAreNarrow) {
  for (const char32_t code : {U'a', U'Я', U'«', U'€', U'№', U'─', U'■', U'☺', U'⌂', U'…'}) {
    EXPECT_TRUE(IsNarrowGlyph(code)) << static_cast<unsigned>(code);
  }
  for (const char32_t code :
       {U'\x1b', U'\x7f', U'\x9b', U'\x301', U'⌚', U'中', U'😀', U'\x200B', U'\xFE0F'}) {
    EXPECT_FALSE(IsNarrowGlyph(code)) << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace quillet
