#include "engine/first_occurrence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/match_fold.h"

namespace quillet {
namespace {

TEST(FirstOccurrenceTest, FindsTheFirstOccurrenceOfEveryText) {
  FirstOccurrenceScanner scanner;
  const TextId he = scanner.Add("he");
  const TextId she = scanner.Add("she");
  const TextId his = scanner.Add("his");
  const TextId hers = scanner.Add("hers");
  const TextId absent = scanner.Add("xyz");
  EXPECT_EQ(scanner.Add("she"), she);  // an equal text keeps its id
  scanner.Build();
  ASSERT_EQ(scanner.TextCount(), 5);

  scanner.Scan("ushers and his hers, she");
  EXPECT_EQ(scanner.FirstPosition(she), 2);
  EXPECT_EQ(scanner.FirstPosition(he), 3);
  EXPECT_EQ(scanner.FirstPosition(hers), 3);
  EXPECT_EQ(scanner.FirstPosition(his), 12);
  EXPECT_EQ(scanner.FirstPosition(absent), 0);
  // In the order in which the first occurrences end.
  EXPECT_EQ(std::vector<TextId>(scanner.Found().begin(), scanner.Found().end()),
            (std::vector<TextId>{she, he, hers, his}));

  scanner.Scan("his");  // the next scan forgets the previous one
  EXPECT_EQ(scanner.FirstPosition(she), 0);
  EXPECT_EQ(scanner.FirstPosition(his), 1);
  EXPECT_EQ(scanner.Found().size(), 1U);
}

TEST(FirstOccurrenceTest, InputMapFoldsTheLineWhileScanning) {
  FirstOccurrenceScanner scanner;
  const TextId id = scanner.Add(FoldForMatch("hello"));
  scanner.Build(&kFoldMap);
  scanner.Scan("say HeLLo heLLo");  // the capital H folds to the Cyrillic Н
  EXPECT_EQ(scanner.FirstPosition(id), 11);
  EXPECT_TRUE(scanner.AnyOccurs("hello"));
  EXPECT_FALSE(scanner.AnyOccurs("help"));
}

TEST(FirstOccurrenceTest, EmptyScannerFindsNothing) {
  FirstOccurrenceScanner unbuilt;
  unbuilt.Scan("text");
  EXPECT_TRUE(unbuilt.Found().empty());
  EXPECT_FALSE(unbuilt.AnyOccurs("text"));
  FirstOccurrenceScanner built;
  built.Build();
  built.Scan("text");
  EXPECT_TRUE(built.Found().empty());
}

// Against std::string_view::find on random texts over a small alphabet, where
// texts nest in one another and occur many times.
TEST(FirstOccurrenceTest, AgreesWithPlainSearch) {
  std::mt19937 random(12345);
  const auto random_text = [&](std::size_t max_length) {
    std::string text(1 + random() % max_length, ' ');
    for (char& c : text) c = "abc\xa0\xff"[random() % 5];
    return text;
  };
  for (int round = 0; round < 50; ++round) {
    FirstOccurrenceScanner scanner;
    std::vector<std::string> texts;
    std::vector<TextId> ids;
    for (int i = 0; i < 40; ++i) {
      texts.push_back(random_text(5));
      ids.push_back(scanner.Add(texts.back()));
    }
    scanner.Build();
    for (int k = 0; k < 20; ++k) {
      const std::string line = random_text(60);
      scanner.Scan(line);
      std::size_t occurring = 0;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t at = line.find(texts[i]);
        const std::int32_t expected =
            at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
        EXPECT_EQ(scanner.FirstPosition(ids[i]), expected) << texts[i] << " in " << line;
      }
      for (std::int32_t id = 0; id < scanner.TextCount(); ++id) {
        occurring += scanner.FirstPosition(id) > 0 ? 1 : 0;
      }
      EXPECT_EQ(scanner.Found().size(), occurring) << line;
    }
  }
}

}  // namespace
}  // namespace quillet
