#include "engine/first_occurrence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/match_fold.h"

namespace quillet {
namespace {

TEST(FirstOccurrenceTest, FindsTheFirstOccurrenceOfEveryText) {
  FirstOccurrenceTable table;
  const std::int32_t he_added = table.Add("he");
  const std::int32_t she_added = table.Add("she");
  const std::int32_t his_added = table.Add("his");
  const std::int32_t hers_added = table.Add("hers");
  const std::int32_t absent_added = table.Add("xyz");
  const std::int32_t she_again = table.Add("she");
  table.Build();
  ASSERT_EQ(table.TextCount(), 5);
  EXPECT_EQ(table.TextOf(she_again), table.TextOf(she_added));  // equal texts: one id
  const TextId he = table.TextOf(he_added);
  const TextId she = table.TextOf(she_added);
  const TextId his = table.TextOf(his_added);
  const TextId hers = table.TextOf(hers_added);
  const TextId absent = table.TextOf(absent_added);
  EXPECT_EQ(table.TextLength(hers), 4U);

  FirstOccurrences scan;
  table.Scan("ushers and his hers, she", scan);
  EXPECT_EQ(scan.FirstPosition(she), 2);
  EXPECT_EQ(scan.FirstPosition(he), 3);
  EXPECT_EQ(scan.FirstPosition(hers), 3);
  EXPECT_EQ(scan.FirstPosition(his), 12);
  EXPECT_EQ(scan.FirstPosition(absent), 0);
  // In the order in which the first occurrences end.
  EXPECT_EQ(std::vector<TextId>(scan.Found().begin(), scan.Found().end()),
            (std::vector<TextId>{she, he, hers, his}));

  table.Scan("his", scan);  // the next scan forgets the previous one
  EXPECT_EQ(scan.FirstPosition(she), 0);
  EXPECT_EQ(scan.FirstPosition(his), 1);
  EXPECT_EQ(scan.Found().size(), 1U);
}

TEST(FirstOccurrenceTest, InputMapFoldsTheLineWhileScanning) {
  FirstOccurrenceTable table;
  const std::int32_t added = table.Add(FoldForMatch("hello"));
  table.Build(&kFoldMap);
  FirstOccurrences scan;
  table.Scan("say HeLLo heLLo", scan);  // the capital H folds to the Cyrillic Н
  EXPECT_EQ(scan.FirstPosition(table.TextOf(added)), 11);
  EXPECT_TRUE(table.AnyOccurs("hello"));
  EXPECT_FALSE(table.AnyOccurs("help"));
}

TEST(FirstOccurrenceTest, EmptyTableFindsNothing) {
  FirstOccurrences scan;
  FirstOccurrenceTable unbuilt;
  unbuilt.Scan("text", scan);
  EXPECT_TRUE(scan.Found().empty());
  EXPECT_FALSE(unbuilt.AnyOccurs("text"));
  FirstOccurrenceTable built;
  built.Build();
  built.Scan("text", scan);
  EXPECT_TRUE(scan.Found().empty());
  EXPECT_EQ(scan.FirstPosition(0), 0);
}

// One results object serves tables of different sizes in turn: a scan with
// one table leaves nothing behind for a scan with another.
TEST(FirstOccurrenceTest, OneResultsObjectServesSeveralTables) {
  FirstOccurrenceTable small;
  (void)small.Add("ab");
  small.Build();
  FirstOccurrenceTable large;
  for (const char* text : {"x", "ab", "yz", "b"}) (void)large.Add(text);
  large.Build();
  FirstOccurrences scan;
  large.Scan("xx yz", scan);
  ASSERT_EQ(scan.Found().size(), 2U);
  small.Scan("cab", scan);
  ASSERT_EQ(scan.Found().size(), 1U);
  EXPECT_EQ(scan.FirstPosition(0), 2);
  for (TextId id = 1; id < large.TextCount(); ++id) EXPECT_EQ(scan.FirstPosition(id), 0) << id;
}

// Against std::string_view::find on random texts over a small alphabet, where
// texts nest in one another and occur many times: short texts; long ones
// over two letters (the zero byte one of them) that often agree in their
// first sixteen bytes; and texts behind one common beginning longer than
// that, the same text many times among them.
TEST(FirstOccurrenceTest, AgreesWithPlainSearch) {
  struct Case {
    std::string alphabet;
    std::size_t max_length;
    std::string prefix;  // of every text
  };
  const Case cases[] = {{"abc\xa0\xff", 5, ""},
                        {std::string("a\0", 2), 24, ""},
                        {"ab", 20, std::string(20, 'x')},
                        {"a", 1, std::string(50, 'y')}};
  std::mt19937 random(12345);
  FirstOccurrences scan;
  for (const Case& c : cases) {
    const auto random_text = [&](std::size_t max_length) {
      std::string text(1 + random() % max_length, ' ');
      for (char& byte : text) byte = c.alphabet[random() % c.alphabet.size()];
      return text;
    };
    for (int round = 0; round < 50; ++round) {
      FirstOccurrenceTable table;
      std::vector<std::string> texts;
      std::vector<std::int32_t> added;
      for (int i = 0; i < 40; ++i) {
        texts.push_back(c.prefix + random_text(c.max_length));
        added.push_back(table.Add(texts.back()));
      }
      table.Build();
      for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.TextLength(table.TextOf(added[i])), texts[i].size());
        for (std::size_t j = 0; j < i; ++j) {  // equal texts and only they share an id
          ASSERT_EQ(texts[i] == texts[j], table.TextOf(added[i]) == table.TextOf(added[j]))
              << texts[i] << " and " << texts[j];
        }
      }
      for (int k = 0; k < 20; ++k) {
        std::string line = random_text(60);
        if (k % 2 == 1) line.insert(random() % line.size(), c.prefix);
        table.Scan(line, scan);
        std::size_t occurring = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const std::size_t at = line.find(texts[i]);
          const std::int32_t expected =
              at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
          EXPECT_EQ(scan.FirstPosition(table.TextOf(added[i])), expected)
              << texts[i] << " in " << line;
        }
        for (std::int32_t id = 0; id < table.TextCount(); ++id) {
          occurring += scan.FirstPosition(id) > 0 ? 1 : 0;
        }
        EXPECT_EQ(scan.Found().size(), occurring) << line;
      }
    }
  }
}

// A table of tens of thousands of texts: built by several threads, with most
// states beyond the rows of the shallow ones, and states with many children
// deep down (the texts behind one long common prefix).
TEST(FirstOccurrenceTest, LargeTableAgreesWithPlainSearch) {
  std::mt19937 random(777);
  const std::string alphabet = "abcdefghijkl\xa0\xe0";
  const auto random_text = [&](std::size_t min_length, std::size_t max_length) {
    std::string text(min_length + random() % (max_length - min_length + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  FirstOccurrenceTable table;
  std::vector<std::string> texts;
  std::vector<std::int32_t> added;
  texts.reserve(70000 + alphabet.size());
  for (int i = 0; i < 70000; ++i) texts.push_back(random_text(3, 10));
  for (const char c : alphabet) texts.push_back("kjihgfedcba" + std::string(1, c));
  added.reserve(texts.size());
  for (const std::string& text : texts) added.push_back(table.Add(text));
  table.Build();

  FirstOccurrences scan;
  for (int k = 0; k < 40; ++k) {
    std::string line = random_text(40, 80);
    if (k % 2 == 0) line.insert(random() % line.size(), "kjihgfedcba" + random_text(1, 1));
    table.Scan(line, scan);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::size_t at = line.find(texts[i]);
      const std::int32_t expected = at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
      ASSERT_EQ(scan.FirstPosition(table.TextOf(added[i])), expected) << texts[i] << " in " << line;
    }
    EXPECT_EQ(table.AnyOccurs(line), !scan.Found().empty()) << line;
  }
}

}  // namespace
}  // namespace quillet
