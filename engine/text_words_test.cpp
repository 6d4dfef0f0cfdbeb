#include "engine/text_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

std::vector<std::string> Words(std::string_view line, bool of_text_only = false) {
  std::vector<std::string> words;
  for (const LineWord& word : WordsOf(line)) {
    if (of_text_only && !word.OfText()) continue;
    words.emplace_back(line.substr(word.begin, word.end - word.begin));
  }
  return words;
}

TEST(TextWordsTest, WordsAreRunsOfLettersInTokensWithoutDigits) {
  using W = std::vector<std::string>;
  EXPECT_EQ(Words("I'll try the OS-9 Echo...."), (W{"I'll", "try", "the", "Echo"}));
  EXPECT_EQ(Words("Reply-To: Mr.Smith, a S.S. man"), (W{"Reply-To", "Mr", "Smith", "man"}));
  EXPECT_EQ(Words("bob@host.org 2:5020/1 v2.10 http://x.org/page (C) <G>"), W{});
  EXPECT_EQ(Words("  Привет  всем.Вроде  "_cp866),
            (W{"Привет"_cp866.data(), "всем"_cp866.data(), "Вроде"_cp866.data()}));
  EXPECT_EQ(Words("'quoted' -dash- ok-"), (W{"quoted", "dash", "ok"}));
}

TEST(TextWordsTest, GreetingsFarewellsAndContactLabelsAreNoWordsOfText) {
  using W = std::vector<std::string>;
  EXPECT_EQ(Words("Hello All, best regards and thanks, see you later", true), (W{"and", "you"}));
  EXPECT_EQ(Words("С уважением и наилучшими пожеланиями, Иван"_cp866, true),
            (W{"Иван"_cp866.data()}));
  // Look-alike letters and letter case do not matter.
  EXPECT_TRUE(IsGreetingWord("HELLO"));
  EXPECT_TRUE(IsGreetingWord("Пpивeт"_cp866));  // Latin p and e among the Cyrillic letters
  EXPECT_TRUE(IsGreetingWord("E-Mail"));
  EXPECT_FALSE(IsGreetingWord("Helloworld"));
}

TEST(TextWordsTest, ANameAndItsSurnameStandApartByBlanksAndInitials) {
  const std::string_view line = "David M. Graham, S.S. Bell; x";
  EXPECT_TRUE(OnlyInitialsBetween(line, 5, 9));     // " M. "
  EXPECT_TRUE(OnlyInitialsBetween(line, 16, 22));   // " S.S. "
  EXPECT_FALSE(OnlyInitialsBetween(line, 14, 17));  // ", S"
  EXPECT_TRUE(OnlyBlanksBetween("a  b", 1, 3));
  EXPECT_FALSE(OnlyBlanksBetween("a, b", 1, 3));
}

}  // namespace
}  // namespace quillet
