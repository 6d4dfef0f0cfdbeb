/*
 * Checks the literal searches, the list searches, the bounded replacement and the test for a
 * text's bytes. Tables of cases pair an input with a position counted from 1, or with 0 when
 * nothing may be found. Several cases hold a second, acceptable occurrence behind a rejected first
 * one, to fix that the search does not go on to it. The replacement tests check the count together
 * with the text, because the cut at 255 bytes affects both.
 */
#include "text/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

struct PosCase {
  std::string_view find;
  std::string_view text;
  std::int32_t position;
};

TEST(TextSearchTest, PosNoCaseComparesUpperCasedForms) {
  // The _cp866 suffix makes a Cyrillic letter one byte, so positions count letters: "say " takes
  // four bytes and the match starts at 5.
  for (const PosCase& c :
       {PosCase{"ПРИВЕТ"_cp866, "say привет"_cp866, 5}, PosCase{"ёж"_cp866, "ЁЖИК"_cp866, 1},
        PosCase{"Ёж"_cp866, "мой ёжик"_cp866, 5}, PosCase{"abc", "xxABCabc", 3},
        PosCase{"abc", "ab", 0}, PosCase{"abd", "abcabc", 0}, PosCase{"", "abc", 0},
        PosCase{"", "", 0}, PosCase{"x", "", 0}}) {
    EXPECT_EQ(PosNoCase(c.find, c.text), c.position) << c.find << " in " << c.text;
  }
  // Pseudographics have no case: 0xB0 and 0xE0 are different bytes.
  EXPECT_EQ(PosNoCase("\xB0", "\xE0"), 0);
}

TEST(TextSearchTest, PosBoundedExaminesOnlyTheFirstOccurrence) {
  const CharClass not_before = kLetterChars | kDigitChars;
  // '>' is refused only behind the match, which is why the two classes differ.
  const CharClass not_after = not_before | CharClass::Of(">");
  // In "concat cat" the first match follows 'n', so the result is 0 despite the free-standing word
  // later. In "Cat cat" the capital does not match at all, so the first occurrence is at 5.
  for (const PosCase& c :
       {PosCase{"cat", "cat", 1}, PosCase{"cat", "a cat.", 3}, PosCase{"cat", "concat cat", 0},
        PosCase{"cat", "cats", 0}, PosCase{"cat", "cat> x", 0}, PosCase{"cat", "9cat", 0},
        PosCase{"cat", "Cat cat", 5}, PosCase{"", "cat", 0}, PosCase{"cat", "ca", 0}}) {
    EXPECT_EQ(PosBounded(c.find, c.text, not_before, not_after), c.position)
        << c.find << " in " << c.text;
  }
}

TEST(TextSearchTest, PosAtWordStartLooksOnlyBeforeTheFirstOccurrence) {
  // What follows the match is not examined, so "catalog" counts; '-' is neither letter nor digit,
  // so it may stand before.
  for (const PosCase& c :
       {PosCase{"cat", "a catalog", 3}, PosCase{"cat", "concat cat", 0}, PosCase{"cat", "1cat", 0},
        PosCase{"cat", "-cat", 2}, PosCase{"Cat", "cat", 0},
        PosCase{"кот"_cp866, "скот кот"_cp866, 0}, PosCase{"", "cat", 0}}) {
    EXPECT_EQ(PosAtWordStart(c.find, c.text), c.position) << c.find << " in " << c.text;
    EXPECT_EQ(OccursAtWordStart(c.find, c.text), c.position > 0) << c.find << " in " << c.text;
  }
}

TEST(TextSearchTest, NthPosCountsOverlappingOccurrences) {
  struct Case {
    std::string_view find;
    std::string_view text;
    std::uint16_t n;
    std::int32_t position;
  };
  // "aa" starts at 1 and 2 in "aaa", so the second occurrence overlaps the first and a third does
  // not exist.
  for (const Case& c : {Case{"aa", "aaa", 2, 2}, Case{"aa", "aaa", 3, 0}, Case{"aa", "aaa", 0, 1},
                        Case{":", "a:b:c", 2, 4}, Case{":", "abc", 1, 0}, Case{"abcd", "abc", 1, 0},
                        Case{"", "abc", 1, 0}, Case{"", "abc", 0, 0}}) {
    EXPECT_EQ(NthPos(c.find, c.text, c.n), c.position)
        << c.find << " in " << c.text << " n " << c.n;
  }
}

TEST(TextSearchTest, AnyItemOccursTriesItemsInOrderAndSkipsEmptyOnes) {
  struct Case {
    std::string_view list;
    std::string_view text;
    bool occurs;
  };
  // Quotes keep "a,b" together as one item: it is found across the comma in "xA,By", but "a b"
  // matches neither it nor a split-off part.
  for (const Case& c : {Case{"re,ps", "this is PS", true}, Case{"re;ps", "nothing", false},
                        Case{"", "anything", false}, Case{",,", "anything", false},
                        Case{"x,,", "no match", false}, Case{"\"a,b\"", "xA,By", true},
                        Case{"\"a,b\"", "a b", false}, Case{"нет,ДА"_cp866, "да"_cp866, true}}) {
    EXPECT_EQ(AnyItemOccurs(c.list, c.text), c.occurs) << c.list << " in " << c.text;
  }
}

TEST(TextSearchTest, AnyItemAtWordStartIsCaseInsensitiveAndTakesTheFirstOccurrence) {
  struct Case {
    std::string_view list;
    std::string_view text;
    bool occurs;
  };
  // In "ups ps" the item "ps" is first met behind 'u' and fails, though a later one starts a word.
  // The list "up,ps" succeeds through "up" at the start.
  for (const Case& c :
       {Case{"ps", "upside", false}, Case{"ps", "a PSst", true}, Case{"ps", "ups ps", false},
        Case{"x,ps", "ups ps", false}, Case{"up,ps", "ups ps", true},
        Case{"пс"_cp866, "ok ПС"_cp866, true}, Case{",", "a", false}, Case{"", "a", false}}) {
    EXPECT_EQ(AnyItemAtWordStart(c.list, c.text), c.occurs) << c.list << " in " << c.text;
  }
}

TEST(TextSearchTest, ReplaceAllReplacesCaseInsensitivelyAndCounts) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    std::string_view replacement;
    std::string_view expected;
    std::int32_t count;
  };
  // In "aaa" the match at the start leaves "ba"; the search resumes behind the 'b', where a single
  // 'a' is too short for the pattern.
  for (const Case& c : {
           Case{"no placeholder", "%1", "x", "no placeholder", 0},
           Case{"%1 and %1", "%1", "X", "X and X", 2},
           Case{"Hello hello", "HELLO", "hi", "hi hi", 2},
           Case{"a-b-c", "-", "", "abc", 2},
           Case{"aaa", "aa", "b", "ba", 1},
           Case{"text", "", "x", "text", 0},
           Case{"", "%1", "x", "", 0},
       }) {
    // Starting at -1 shows that ReplaceAll sets the count itself, even when nothing is replaced.
    std::int32_t count = -1;
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement, count), c.expected) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

TEST(TextSearchTest, ReplaceAllEndsWhenTheReplacementHoldsThePattern) {
  std::int32_t count = 0;
  // After the first replacement the search resumes at the 'b', past the inserted "%1", and so
  // finds just the original second one.
  EXPECT_EQ(ReplaceAll("a%1b%1", "%1", "[%1]", count), "a[%1]b[%1]");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReplaceAll("x", "x", "XX", count), "XX");
  EXPECT_EQ(count, 1);
}

TEST(TextSearchTest, ReplaceAllCutsAt255AfterEachReplacement) {
  std::int32_t count = 0;
  const std::string filler(250, 'x');
  const std::string grown = ReplaceAll(filler + "%1", "%1", "yyyyyyyyyy", count);
  // 250 bytes and ten y make 260; the cut to 255 leaves five of them.
  EXPECT_EQ(grown, filler + "yyyyy");
  EXPECT_EQ(count, 1);
  // The second placeholder is cut off by the first replacement.
  const std::string cut = ReplaceAll("%1" + filler + "%1", "%1", "yyyy", count);
  // The text grows from 254 to 256 bytes, so the cut takes the final '1' and the lone '%' no
  // longer matches.
  EXPECT_EQ(cut, "yyyy" + filler + "%");
  EXPECT_EQ(count, 1);
  // The input is cut even when the pattern does not occur.
  EXPECT_EQ(ReplaceAll(std::string(300, 'z'), "q", "r", count), std::string(255, 'z'));
}

TEST(TextSearchTest, ConsistsOfNeedsANonEmptyTextOfMembers) {
  EXPECT_TRUE(ConsistsOf("0123", kDigitChars));
  // An empty text has no byte to fail the test, so it needs its own refusal.
  EXPECT_FALSE(ConsistsOf("", kDigitChars));
  EXPECT_FALSE(ConsistsOf("12a", kDigitChars));
  EXPECT_FALSE(ConsistsOf("a12", kDigitChars));
}

}  // namespace
}  // namespace quillet
