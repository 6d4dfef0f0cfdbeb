#include "text/caret_notation.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(CaretNotationTest, EveryControlByteButTheKeptOnesBecomesTwoPrintableBytes) {
  struct Case {
    std::string text;
    std::string kept;
    std::string expected;
  };
  const Case cases[] = {
      {"\x01MSGID: 1:2/3", std::string(kCaretKept), "^AMSGID: 1:2/3"},
      {"\x1B[37m--- Editor", std::string(kCaretKept), "^[[37m--- Editor"},
      {"a\x7F"
       "b",
       std::string(kCaretKept), "a^?b"},
      {std::string("nul\0here", 8), std::string(kCaretKept), "nul^@here"},
      {"bell\x07, newline\n, CR\r", std::string(kCaretKept), "bell^G, newline^J, CR^M"},
      {"tab\tand\fform feed", std::string(kCaretKept), "tab\tand\fform feed"},
      {"tab\tand\fform feed", "", "tab^Iand^Lform feed"},
      // Bytes of the upper half are characters of some charset: they stay.
      {"\x80\xFF\xE9", std::string(kCaretKept), "\x80\xFF\xE9"},
      {"", std::string(kCaretKept), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InCaretNotation(c.text, c.kept), c.expected) << c.text;
    EXPECT_EQ(NeedsCaretNotation(c.text, c.kept), c.expected != c.text) << c.text;
  }
}

TEST(CaretNotationTest, TheFormOfEachControlByteIsItsLetter) {
  EXPECT_EQ(std::string(CaretForm(1).data(), 2), "^A");
  EXPECT_EQ(std::string(CaretForm(26).data(), 2), "^Z");
  EXPECT_EQ(std::string(CaretForm(27).data(), 2), "^[");
  EXPECT_EQ(std::string(CaretForm(31).data(), 2), "^_");
  EXPECT_EQ(std::string(CaretForm(127).data(), 2), "^?");
  EXPECT_EQ(CaretForm('A')[0], 'A');
  EXPECT_FALSE(IsCaretByte(' '));
  EXPECT_TRUE(IsCaretByte(0));
}

}  // namespace
}  // namespace quillet
