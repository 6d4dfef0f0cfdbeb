#include "testing/rule_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/match_fold.h"
#include "text/cp866_literal.h"

namespace quillet::testing {
namespace {

// MatchRule as the line rule pass calls it: with texts it has folded already.
bool PassMatch(std::string_view rule, std::string_view line) {
  return MatchRule(FoldForMatch(rule), FoldForMatch(line));
}

struct MatchCase {
  std::string_view rule;
  std::string_view line;
  bool matches;
};

TEST(RuleMatcherTest, PlainRules) {
  const MatchCase cases[] = {
      {"hello", "Hello there", true},
      {"hello", "HELLO THERE", false},     // Latin E and L, O do not all fold alike
      {"hello", "Othello", false},         // first occurrence follows a letter
      {"hello", "Othello, hello", false},  // and a later one does not count
      {"hello", "(hello)", true},
      {"hello", "2hello", false},
      {"Hello", "Привет. Hello", true},
      {"", "anything", false},
      {"x", "", false},
      {"@NUM", "@NUM 5", true},  // not the token: plain text
      {"@num", "@num", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(PassMatch(c.rule, c.line), c.matches) << c.rule << " / " << c.line;
  }
}

TEST(RuleMatcherTest, NumToken) {
  const MatchCase cases[] = {
      {"Message @Num of", "Message  12 of 20", true},
      {"Message @Num of", "Message 12a of 20", false},
      {"Message @Num of", "Message of 20", false},
      {"Message @Num of", "Message 12 1 of 20", false},
      {"Message @Num of", "Message \t7\t of", true},
      {"Message @Num of", "Message\t7 of", false},  // the blank of the rule is a space
      {"Message @Num of", "Remessage 12 of 20", false},
      {"Page @Num", "Page 3", true},
      {"Page @Num", "Page  3", false},
      {"Page @Num", "Page x3", false},
      {"Page @Num", "Page ", false},
      {"@Num of", "12 of 20", false},  // a rule that begins with the token
      // The suffix is found anywhere, also before the prefix.
      {"Msg @Num of", "x of Msg 5 of", false},
      // A second token is plain text of the suffix.
      {"a @Num b @Num", "a 1 b @Num", true},
      {"a @Num b @Num", "a 1 b 2", false},
      {"a@Num;", "a7;", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(PassMatch(c.rule, c.line), c.matches) << c.rule << " / " << c.line;
  }
}

// Folding both texts twice, as the pass does, gives these classes of
// characters that compare equal.
TEST(RuleMatcherTest, DoubleFoldingClasses) {
  const std::vector<std::vector<std::string_view>> classes = {
      {"a", "а"_cp866, "А"_cp866},
      {"o", "о"_cp866, "О"_cp866},
      {"e", "е"_cp866, "Е"_cp866},
      {"n", "п"_cp866, "П"_cp866},
      {"u", "и"_cp866, "И"_cp866},
      {"p", "р"_cp866, "Р"_cp866},
      {"k", "к"_cp866, "К"_cp866},
      {"C", "c", "С"_cp866, "с"_cp866},
      {"H", "h", "Н"_cp866, "н"_cp866},
      {"m", "т"_cp866, "Т"_cp866},
      {"Y", "y", "У"_cp866, "у"_cp866},
      {"x", "х"_cp866, "Х"_cp866},
      {"b", "B"},
      {"ж"_cp866, "Ж"_cp866},
  };
  const auto twice = [](std::string_view text) { return FoldForMatch(FoldForMatch(text)); };
  for (const auto& members : classes) {
    for (const std::string_view rule : members) {
      for (const std::string_view line : members) {
        EXPECT_TRUE(MatchRule(twice(rule), twice(line))) << rule << " / " << line;
      }
    }
  }
  for (const std::string_view capital : {"A", "E", "K", "M", "N", "O", "P", "U", "X"}) {
    const std::string small(1, static_cast<char>(capital[0] + 32));
    EXPECT_FALSE(MatchRule(twice(capital), twice(small))) << capital;
    EXPECT_TRUE(MatchRule(twice(capital), twice(capital))) << capital;
  }
}

// Called on texts folded only by itself, the small h is the Latin capital H
// and the capital H is the Cyrillic Н, so they differ.
TEST(RuleMatcherTest, FoldsItsArgumentsOnce) {
  EXPECT_FALSE(MatchRule("hello", "Hello there"));
  EXPECT_TRUE(MatchRule("Hello", "Hello there"));
  EXPECT_TRUE(MatchRule("hello", "hello there"));
}

}  // namespace
}  // namespace quillet::testing
