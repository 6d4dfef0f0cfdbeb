// The prepared sets against the plain matcher of testing/, on generated rule
// lists, names lists, skip lists and lines: both must pick the same rule or
// name for every line. The generators draw from a small pool of words with
// Latin and Cyrillic look-alikes, digits, blanks, quotes and '>' so that
// rules occur often, glued to letters and digits, and more than once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/filter_flags.h"
#include "engine/line_kind.h"
#include "engine/line_rule_pass.h"
#include "engine/match_fold.h"
#include "engine/name_set.h"
#include "engine/removal_log.h"
#include "engine/rule_set.h"
#include "engine/skip_set.h"
#include "storage/line_list.h"
#include "support/cp866_literal.h"
#include "testing/console_recorder.h"
#include "testing/reference_matcher.h"

namespace quillet {
namespace {

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return random_() % n; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

  std::string Word() {
    static const std::vector<std::string> words = {
        "Hello",
        "hello",
        "HELLO",
        std::string("Н"_cp866) + "ello",
        std::string("h") + std::string("е"_cp866) + "llo",
        "All",
        "all",
        std::string("А"_cp866) + "ll",
        "Petr",
        std::string("Петр"_cp866),
        "Ivan",
        "ivan",
        std::string("Иван"_cp866),
        "Message",
        "of",
        "Page",
        "bye",
        "Bye",
        "ps",
        "PS",
        "Op",
        "x",
        "X",
        std::string("ха"_cp866),
        "Cyc",
        std::string("сус"_cp866),
        "hh",
        std::string("НН"_cp866),
        "a",
        "e"};
    return Pick(words);
  }

  std::string Separator() {
    static const std::vector<std::string> separators = {" ", " ",  " ", "  ", "\t", ",", ".", "!",
                                                        ">", ">>", ":", "-",  "\"", "",  ""};
    return Pick(separators);
  }

  std::string Number() {
    static const std::vector<std::string> numbers = {"1", "12", "007", "3", "45"};
    return Pick(numbers);
  }

  // Words, numbers and separators, some glued together.
  std::string Text(std::size_t max_words) {
    std::string text;
    const std::size_t words = 1 + Below(max_words);
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0 || OneIn(4)) text += Separator();
      text += OneIn(5) ? Number() : Word();
    }
    if (OneIn(4)) text += Separator();
    return text;
  }

  std::string Rule() {
    switch (Below(12)) {
      case 0:
        return "  ";  // blank: never matches
      case 1:
        return ";" + Text(2);  // a comment
      case 2:
        return "\"" + Text(2) + "\"";  // quoted
      case 3:
        return "\" ; " + Text(1) + "\"";  // a comment in quotes
      case 4:
        return "\"" + Text(1) + "\"\"" + Text(1) + "\"";  // a doubled quote inside
      case 5:
        return Text(2) + " @Num";
      case 6:
        return Text(2) + "@Num";
      case 7:
        return Text(2) + " @Num " + Text(1);
      case 8:
        return "@Num " + Text(1);
      case 9:
        return Text(1) + "@Num" + Text(1) + "@Num";
      default:
        return Text(3);
    }
  }

  std::string Line() {
    std::string line = Text(9);
    if (OneIn(4)) line = Text(2) + "> " + line;
    if (OneIn(3)) line = line + " " + Number() + " " + Text(2);
    return line;
  }

  // A line that holds one of the rules more often than chance would: the
  // rule's text with a number for its token, among other words.
  std::string LineFor(const std::vector<std::string>& rules) {
    if (OneIn(2)) return Line();
    std::string rule = Pick(rules);
    if (rule.size() >= 2 && rule.front() == '"' && rule.back() == '"') {
      rule = rule.substr(1, rule.size() - 2);
    }
    const std::size_t token = rule.find("@Num");
    if (token != std::string::npos) {
      rule.replace(token, 4, OneIn(3) ? " " + Number() : Number());
    }
    return (OneIn(3) ? "" : Text(2) + Separator()) + rule + (OneIn(2) ? "" : Separator() + Text(3));
  }

  std::string Name() {
    static const std::vector<std::string> names = {"Ivan",
                                                   "ivan",
                                                   std::string("Иван"_cp866),
                                                   "Vanya",
                                                   std::string("Ваня"_cp866),
                                                   "Petr",
                                                   "Al",
                                                   "Alex",
                                                   "Oleg",
                                                   std::string("Олег"_cp866),
                                                   "Cyc",
                                                   "hh",
                                                   "X"};
    return Pick(names);
  }

  std::string NameEntry() {
    switch (Below(9)) {
      case 0:
        return Name() + "," + Name();
      case 1:
        return " " + Name() + " ; " + Name() + " ";
      case 2:
        return ";" + Name();
      case 3:
        return "";
      case 4:
        return Name() + ",";
      case 5:
        return "," + Name();
      case 6:
        return "\"" + Name() + "," + Name() + "\"," + Name();
      default:
        return Name();
    }
  }

  std::string NameLine() {
    std::string line;
    const std::size_t words = 1 + Below(6);
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0 || OneIn(4)) line += Separator();
      line += OneIn(2) ? Name() : Word();
      if (OneIn(6)) line += Number();
    }
    return line;
  }

 private:
  std::mt19937 random_;
};

LineListVar ListOf(const std::vector<std::string>& lines) {
  LineListVar list;
  NewList(list);
  for (const std::string& line : lines) list->AddLine(line);
  return list;
}

constexpr std::uint8_t kSensitivities[] = {0, 7, 30, 100, 200};

TEST(MatcherEquivalenceTest, RuleSetPicksTheRuleThatThePlainMatcherPicks) {
  Generator generate(2024);
  int matched = 0;
  int lines_tried = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> rules;
    const std::size_t count = 1 + generate.Below(40);
    for (std::size_t i = 0; i < count; ++i) rules.push_back(generate.Rule());
    LineListVar list = ListOf(rules);
    const RuleSet set(list.get());
    FirstOccurrences scan;
    for (int k = 0; k < 30; ++k) {
      const std::string line = generate.LineFor(rules);
      for (const std::uint8_t sensitivity : kSensitivities) {
        const std::int32_t expected = testing::ReferenceFirstRule(rules, line, sensitivity);
        ASSERT_EQ(set.FirstMatch(line, sensitivity, scan), expected)
            << "line '" << line << "' sensitivity " << int{sensitivity} << " rule '"
            << (expected > 0 ? rules[static_cast<std::size_t>(expected - 1)] : "") << "'";
        matched += expected > 0 ? 1 : 0;
        ++lines_tried;
      }
    }
  }
  // The generator must make matches common, or the comparison proves little.
  EXPECT_GT(matched, lines_tried / 8);
}

TEST(MatcherEquivalenceTest, NameSetPicksTheNameThatThePlainMatcherPicks) {
  Generator generate(77);
  const FilterFlags flag_sets[] = {kFirstName, kSecondName, kFirstName | kSecondName, 0};
  int matched = 0;
  int lines_tried = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names;
    const std::size_t count = 1 + generate.Below(20);
    for (std::size_t i = 0; i < count; ++i) names.push_back(generate.NameEntry());
    LineListVar list = ListOf(names);
    const NameSet set(list.get());
    FirstOccurrences scan;
    for (int k = 0; k < 30; ++k) {
      const std::string line = generate.NameLine();
      for (const FilterFlags flags : flag_sets) {
        for (const std::uint8_t sensitivity : kSensitivities) {
          const testing::ReferenceNameMatch expected =
              testing::ReferenceFirstName(names, line, flags, sensitivity);
          const NameMatch got = set.FirstMatch(line, flags, sensitivity, scan);
          ASSERT_EQ(got.entry, expected.entry) << "line '" << line << "' flags " << flags;
          if (expected.entry == 0) continue;
          ASSERT_EQ(got.item, expected.item) << "line '" << line << "'";
          ASSERT_EQ(set.NameText(got), expected.name) << "line '" << line << "'";
          ++matched;
        }
        ++lines_tried;
      }
    }
  }
  EXPECT_GT(matched, lines_tried / 4);
}

TEST(MatcherEquivalenceTest, SkipSetProtectsWhatThePlainMatcherProtects) {
  Generator generate(5);
  const std::vector<std::string> entries = {"1:234/5",
                                            "Moscow",
                                            std::string("МОСКВА"_cp866),
                                            std::string("Москва"_cp866),
                                            "station",
                                            " ",
                                            "",
                                            "(1:2",
                                            "Ivan"};
  int protected_lines = 0;
  for (int round = 0; round < 100; ++round) {
    std::vector<std::string> skip;
    const std::size_t count = generate.Below(5);
    for (std::size_t i = 0; i < count; ++i) skip.push_back(generate.Pick(entries));
    LineListVar list = ListOf(skip);
    const SkipSet set(list.get());
    for (int k = 0; k < 20; ++k) {
      const std::string line = " * Origin: " + generate.Pick(entries) + " " + generate.NameLine() +
                               " (1:" + generate.Number() + "/5)";
      const bool expected = testing::ReferenceSkipProtects(skip, line);
      ASSERT_EQ(set.Protects(line), expected) << line;
      protected_lines += expected ? 1 : 0;
    }
  }
  EXPECT_GT(protected_lines, 100);
}

// Whole passes of line rules and names over generated messages: the lines
// left and every log line, with the rule or name it names, as the plain
// matcher decides them line by line.
TEST(MatcherEquivalenceTest, LineRulePassRemovesWhatThePlainMatcherRemoves) {
  Generator generate(99);
  const FilterFlags kind_sets[] = {kQuotedLines | kPlainLines, kPlainLines, kQuotedLines};
  const FilterFlags name_sets[] = {kFirstName, kSecondName, kFirstName | kSecondName};
  testing::ConsoleRecorder console;
  int removed = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> rules;
    for (std::size_t i = 1 + generate.Below(30); i > 0; --i) rules.push_back(generate.Rule());
    std::vector<std::string> names;
    for (std::size_t i = generate.Below(10); i > 0; --i) names.push_back(generate.NameEntry());
    const LineListVar rule_list = ListOf(rules);
    const LineListVar name_list = ListOf(names);
    const RuleSet rule_set(rule_list.get());
    const NameSet name_set(name_list.get());
    const FilterFlags flags =
        generate.Pick(std::vector<FilterFlags>(std::begin(kind_sets), std::end(kind_sets))) |
        generate.Pick(std::vector<FilterFlags>(std::begin(name_sets), std::end(name_sets))) |
        kLineRuleTest | kLogDeletions;
    const std::uint8_t sensitivity = kSensitivities[generate.Below(3)];

    std::vector<std::string> message;
    for (std::size_t i = 1 + generate.Below(25); i > 0; --i) {
      message.push_back(generate.OneIn(2) ? generate.LineFor(rules) : generate.NameLine());
    }
    std::vector<std::string> expected_left;
    std::vector<std::string> expected_log;
    for (const std::string& line : message) {
      if (!PassesKindGate(line, flags)) {
        expected_left.push_back(line);
        continue;
      }
      if (const std::int32_t rule = testing::ReferenceFirstRule(rules, line, sensitivity);
          rule > 0) {
        expected_log.push_back(
            RemovalLogLine(Removal::kLineRule, line, rules[static_cast<std::size_t>(rule - 1)]));
        continue;
      }
      const testing::ReferenceNameMatch name =
          names.empty() ? testing::ReferenceNameMatch{}
                        : testing::ReferenceFirstName(names, line, flags, sensitivity);
      if (name.entry > 0) {
        expected_log.push_back(RemovalLogLine(Removal::kName, line, name.name));
        continue;
      }
      expected_left.push_back(line);
    }

    LineListVar lines = ListOf(message);
    console.Clear();
    ApplyRuleList(lines.get(), &rule_set, nullptr, names.empty() ? nullptr : &name_set, "", 1, -1,
                  sensitivity, flags);
    std::vector<std::string> left;
    for (std::int32_t i = 1; i <= lines->Count(); ++i) left.emplace_back(lines->GetLine(i));
    ASSERT_EQ(left, expected_left) << "round " << round;
    // The console cuts a text to 253 bytes ahead of its line end.
    std::vector<std::string> logged;
    logged.reserve(expected_log.size());
    for (const std::string& text : expected_log) logged.push_back(text.substr(0, 253));
    ASSERT_EQ(console.Lines(), logged) << "round " << round;
    removed += static_cast<int>(expected_log.size());
  }
  EXPECT_GT(removed, 300);
}

}  // namespace
}  // namespace quillet
