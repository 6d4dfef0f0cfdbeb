/*
 * Compares left, right and two-sided trimming with a table of expected results, then checks that
 * trimming does not copy and that deletion handles runs of the same byte.
 */
#include "text/trimming.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(TrimmingTest, TrimsTheFourBlanksOnTheirSides) {
  struct Case {
    std::string_view text;
    std::string_view left;
    std::string_view right;
    std::string_view both;
  };
  // In the fourth row the form feed and \x1A stop the scans, so just the final space goes.
  for (const Case& c :
       {Case{"", "", "", ""}, Case{" \t\r\n", "", "", ""},
        Case{" \ta b\r\n", "a b\r\n", " \ta b", "a b"},
        Case{"\fx\x1A ", "\fx\x1A ", "\fx\x1A", "\fx\x1A"}, Case{"word", "word", "word", "word"}}) {
    EXPECT_EQ(TrimLeft(c.text), c.left) << "text [" << c.text << "]";
    EXPECT_EQ(TrimRight(c.text), c.right) << "text [" << c.text << "]";
    EXPECT_EQ(Trim(c.text), c.both) << "text [" << c.text << "]";
  }
}

TEST(TrimmingTest, TrimmedTextsAreViewsIntoTheText) {
  const std::string_view text = "  abc  ";
  // A copied result would fail here even with equal text.
  EXPECT_EQ(Trim(text).data(), text.data() + 2);
}

TEST(TrimmingTest, DeleteCharRemovesAdjacentOccurrencesToo) {
  EXPECT_EQ(DeleteSpaces("  a  b c  "), "abc");
  EXPECT_EQ(DeleteSpaces("    "), "");
  EXPECT_EQ(DeleteChar("x--y-", '-'), "xy");
  EXPECT_EQ(DeleteChar("\t a\t", '\t'), " a");
}

}  // namespace
}  // namespace quillet
