/*
 * Checks the folding table against its definition, byte by byte and on short texts, and the three
 * ways of folding against one another.
 */
#include "engine/match_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp866_literal.h"
#include "text/text_case.h"

namespace quillet {
namespace {

// Folding treats each byte on its own, so agreement on all 256 single bytes carries over to texts
// of any length.
TEST(MatchFoldTest, TableIsThePairsThenUpperCase) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(FoldForMatch(byte), UpperStr(ReplaceCharPairs(byte, kLookAlikeTable))) << b;
  }
}

TEST(MatchFoldTest, FoldsLookAlikesAndCase) {
  struct Case {
    std::string_view text;
    std::string_view folded;
  };
  const Case cases[] = {
      {"Hello", "НЕLLО"_cp866},
      {"hello", "HЕLLО"_cp866},  // the small h only becomes the Latin capital
      {"AEKMOPTXB", "AEKMOPTXB"},
      {"Cyumonex", "СУИТОПЕХ"_cp866},
      {"ёжик 12!"_cp866, "ЁЖИК 12!"_cp866},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForMatch(c.text), c.folded) << c.text;
}

TEST(MatchFoldTest, SecondFoldTurnsLatinSmallHIntoCyrillic) {
  EXPECT_EQ(FoldForMatch(FoldForMatch("h")), "Н"_cp866);
  EXPECT_EQ(FoldForMatch(FoldForMatch("H")), "Н"_cp866);
  const std::string once = FoldForMatch("The quick brown fox, Ёлка");
  const std::string twice = FoldForMatch(once);
  for (std::size_t i = 0; i < once.size(); ++i) {
    // The h of "The" is a Latin H after one fold and changes again in the second, so positions
    // holding H are left out of the comparison.
    if (once[i] != 'H') {
      EXPECT_EQ(once[i], twice[i]) << i;
    }
  }
}

TEST(MatchFoldTest, InPlaceFormsAgree) {
  const std::string text = "Hi, ALL! Как дела? xyz >> 1:234/5";
  std::string in_place = text;
  FoldInPlace(in_place);
  // The buffer starts out longer than the text, so bytes left over from before would show up.
  std::string into = "previous content that is longer than the text";
  FoldInto(text, into);
  EXPECT_EQ(in_place, FoldForMatch(text));
  EXPECT_EQ(into, FoldForMatch(text));
}

}  // namespace
}  // namespace quillet
