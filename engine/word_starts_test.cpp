// The two finders of word starts against each other and against the
// character classes, byte by byte and in every place of a 16-byte block.
#include "engine/word_starts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/char_class.h"
#include "text/cp866_literal.h"
#include "text/text_case.h"

namespace quillet {
namespace {

// The positions FindWordStarts marks, one string of '.', 'w' (a word start)
// and 'C' (a word start whose byte is no small letter) a byte.
std::string Marks(std::string_view line, WordStartFinder finder) {
  std::vector<std::uint64_t> starts;
  std::vector<std::uint64_t> capitals;
  FindWordStarts(line, finder, starts, capitals);
  EXPECT_EQ(starts.size(), (line.size() + 63) / 64);
  std::string marks;
  for (std::size_t i = 0; i < starts.size() * 64; ++i) {
    const bool start = (starts[i / 64] >> (i % 64) & 1) != 0;
    const bool capital = (capitals[i / 64] >> (i % 64) & 1) != 0;
    if (i >= line.size()) {
      EXPECT_FALSE(start || capital) << "bit " << i << " past the end of '" << line << "'";
      continue;
    }
    EXPECT_TRUE(start || !capital) << i;
    marks += capital ? 'C' : start ? 'w' : '.';
  }
  return marks;
}

TEST(WordStartsTest, MarksWordStartsAndCapitals) {
  const struct {
    std::string_view line;
    std::string_view marks;
  } cases[] = {
      {"", ""},
      {"a", "w"},
      {"Hi, All!", "C..CC..."},
      {"x1 9y", "w..C."},
      {"Привет, Вася"_cp866, "C......CC..."},
      {"ёлка Ёлка"_cp866, "w....C..."},
      {" * Origin: (2:5020/400)", "CCCC......CCC.C....C..."},
  };
  for (const auto& c : cases) {
    for (const WordStartFinder finder : {WordStartFinder::kVector, WordStartFinder::kScalar}) {
      EXPECT_EQ(Marks(c.line, finder), c.marks) << "'" << c.line << "'";
    }
  }
}

TEST(WordStartsTest, EveryByteValueIsClassedAsTheCharacterTablesClassIt) {
  const CharClass word_chars = kLetterChars | kDigitChars;
  // Each byte after a letter, after a blank, and at every place of a block.
  for (unsigned b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    for (std::size_t place = 0; place < 40; ++place) {
      std::string line(place, 'a');
      line += byte;
      line += byte;
      line += 'a';
      const std::string marks = Marks(line, WordStartFinder::kVector);
      ASSERT_EQ(marks, Marks(line, WordStartFinder::kScalar)) << "byte " << b << " at " << place;
      const char expected_next = word_chars.Contains(byte) ? '.' : (IsUpperChar(byte) ? 'C' : 'w');
      ASSERT_EQ(marks[place + 1], expected_next) << "byte " << b;
      ASSERT_EQ(marks[place + 2], word_chars.Contains(byte) ? '.' : 'w') << "byte " << b;
    }
  }
}

TEST(WordStartsTest, TheFindersAgreeOnRandomLinesOfEveryLength) {
  std::mt19937 random(12);
  const std::string alphabet = std::string("aZ9 .,>\t") + std::string("яЯёЁпрП"_cp866) + "\xf2\xff";
  for (std::size_t size = 0; size < 300; ++size) {
    std::string line;
    for (std::size_t i = 0; i < size; ++i) line += alphabet[random() % alphabet.size()];
    ASSERT_EQ(Marks(line, WordStartFinder::kVector), Marks(line, WordStartFinder::kScalar))
        << "'" << line << "'";
  }
}

}  // namespace
}  // namespace quillet
