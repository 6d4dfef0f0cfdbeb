/*
 * Exercises word extraction, quoted list fields, the field scanner and unquoting, mostly through
 * tables of input and expected output. Items walks a list by rising number until the missing flag
 * is set, so the quote table compares whole lists, including how many items each yields.
 */
#include "text/word_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// All items of a list, taken with ListItem 1, 2, ... until one is missing.
std::vector<std::string> Items(std::string_view list) {
  std::vector<std::string> items;
  bool missing = false;
  // The flag ends the loop, not an empty item: "a,,b" has an empty second item and still goes on
  // to "b".
  for (std::int16_t n = 1;; ++n) {
    const std::string_view item = ListItem(list, n, missing);
    if (missing) break;
    items.emplace_back(item);
  }
  return items;
}

TEST(WordSplitTest, ExtractWordSkipsRunsOfDelimiters) {
  const CharClass blanks = CharClass::Of("\t ");
  const std::string_view text = " \t one  \ttwo \t ";
  struct Case {
    std::int16_t n;
    std::string_view word;
    std::int16_t n_after;
  };
  for (const Case& c :
       {Case{1, "one", 1}, Case{2, "two", 2}, Case{3, "", -1}, Case{0, "", -1}, Case{-4, "", -1}}) {
    // ExtractWord overwrites n with -1 when it finds no word, so each case passes a copy.
    std::int16_t n = c.n;
    EXPECT_EQ(ExtractWord(text, n, blanks), c.word) << "word " << c.n;
    EXPECT_EQ(n, c.n_after) << "word " << c.n;
  }
  std::int16_t n = 1;
  EXPECT_EQ(ExtractWord("", n, blanks), "");
  EXPECT_EQ(n, -1);
}

TEST(WordSplitTest, ExtractWordTakesTheCallersDelimiters) {
  const CharClass delimiters = CharClass::Of("\t =");
  std::int16_t n = 2;
  EXPECT_EQ(ExtractWord("key = value", n, delimiters), "value");
  n = 1;
  EXPECT_EQ(ExtractWord("a=b", n, CharClass::Of(" ")), "a=b");
}

TEST(WordSplitTest, ListItemsFollowTheQuoteRules) {
  struct Case {
    std::string_view list;
    std::vector<std::string> items;
  };
  // A separator at the end opens no further item, so "a," gives one. A quote closes only before a
  // separator or at the end: in "\"a\" ,b" a blank follows it, so the comma stays quoted and one
  // item results. In "a\"\"b,c" the second quote opens quoting because a quote precedes it.
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {",", {""}},
      {"a;b,c", {"a", "b", "c"}},
      {"a, b ,c", {"a", " b ", "c"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"x,\"a;b\"", {"x", "a;b"}},
      {"\"a\"\"b\",c", {"a\"\"b", "c"}},
      {"\"a,b", {"a,b"}},
      {"\"a,b,", {"a,b"}},
      {"a\"b,c", {"a\"b", "c"}},
      {"a\"\"b,c", {"a\"\"b,c"}},
      {"\"a\"b,c", {"a\"b,c"}},
      {"\"\",b", {"", "b"}},
      {"\"\"", {""}},
      {"\"", {""}},
      {"\"a\" ,b", {"a\" ,b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.list), c.items) << "list [" << c.list << "]";
}

TEST(WordSplitTest, ListItemWithoutFlagGivesEmptyForMissingItems) {
  EXPECT_EQ(ListItem("a,b", 2), "b");
  EXPECT_EQ(ListItem("a,b", 3), "");
  EXPECT_EQ(ListItem("a,b", 0), "");
  EXPECT_EQ(ListItem("a,b", -1), "");
}

TEST(WordSplitTest, ExtractFieldIsAViewAndTakesAnyDelimiters) {
  const std::string_view text = "one \"two three\" four";
  // Starts as true so that the check below proves the call cleared it.
  bool missing = true;
  const std::string_view field = ExtractField(text, 2, CharClass::Of(" "), missing);
  EXPECT_FALSE(missing);
  EXPECT_EQ(field, "two three");
  // Offset 5 skips "one ", four bytes, and the opening quote.
  EXPECT_EQ(field.data(), text.data() + 5);
  EXPECT_EQ(ExtractField(text, 3, CharClass::Of(" "), missing), "four");
  EXPECT_EQ(ExtractField(text, 4, CharClass::Of(" "), missing), "");
  EXPECT_TRUE(missing);
}

TEST(WordSplitTest, FieldScannerWalksLongListsInOnePass) {
  std::string list;
  // 40000 items exceed what the 16-bit item number of ListItem can count.
  for (int i = 0; i < 40000; ++i) list += "x,";
  FieldScanner scanner(list, kListSeparators);
  std::string_view field;
  int count = 0;
  while (scanner.Next(field)) {
    EXPECT_EQ(field, "x");
    ++count;
  }
  EXPECT_EQ(count, 40000);
  EXPECT_FALSE(scanner.Next(field));
}

TEST(WordSplitTest, UnquoteDropsEnclosingQuotesAndCollapsesDoubledOnes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Three quotes collapse to two, which are then dropped as the enclosing pair; two collapse to
  // one, too short to strip, and give the empty text.
  for (const Case& c :
       {Case{"\"a\"\"b\"", "a\"b"}, Case{"\"abc\"", "abc"}, Case{"\"\"", ""}, Case{"\"\"\"", ""},
        Case{"\"\"\"\"", ""}, Case{"\"a\"b\"", "a\"b"}, Case{"\"a", "\"a"}, Case{"a\"", "a\""},
        Case{"\"", "\""}, Case{"", ""}, Case{"a\"\"b", "a\"\"b"}, Case{"\" x \"", " x "}}) {
    EXPECT_EQ(Unquote(c.text), c.expected) << "text [" << c.text << "]";
  }
}

}  // namespace
}  // namespace quillet
