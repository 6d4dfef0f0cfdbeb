// The prepared sets against the plain matcher of testing/, on generated rule
// lists, names lists, skip lists and lines: both must pick the same rule or
// name for every line.
#include <gtest/gtest.h>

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
#include "lists/line_list.h"
#include "testing/console_recorder.h"
#include "testing/line_lists.h"
#include "testing/reference_matcher.h"
#include "testing/text_generator.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

constexpr std::uint8_t kSensitivities[] = {0, 7, 30, 100, 200};

// The ways the sets look for their texts; each must give what the plain
// matcher gives.
constexpr MatchPath kMatchPaths[] = {MatchPath::kWordStarts, MatchPath::kScalarWordStarts,
                                     MatchPath::kFullScan};

TEST(MatcherEquivalenceTest, RuleSetPicksTheRuleThatThePlainMatcherPicks) {
  testing::TextGenerator generate(2024);
  int matched = 0;
  int lines_tried = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> rules;
    const std::size_t count = 1 + generate.Below(40);
    for (std::size_t i = 0; i < count; ++i) rules.push_back(generate.Rule());
    LineListVar list = ListOf(rules);
    const RuleSet set(list.get());
    for (int k = 0; k < 30; ++k) {
      const std::string line = generate.LineFor(rules);
      for (const std::uint8_t sensitivity : kSensitivities) {
        const std::int32_t expected = testing::ReferenceFirstRule(rules, line, sensitivity);
        for (const MatchPath path : kMatchPaths) {
          FirstOccurrences scan(path);
          ASSERT_EQ(set.FirstMatch(line, sensitivity, scan), expected)
              << "line '" << line << "' sensitivity " << int{sensitivity} << " path "
              << static_cast<int>(path) << " rule '"
              << (expected > 0 ? rules[static_cast<std::size_t>(expected - 1)] : "") << "'";
        }
        matched += expected > 0 ? 1 : 0;
        ++lines_tried;
      }
    }
  }
  // The generator must make matches common, or the comparison proves little.
  EXPECT_GT(matched, lines_tried / 8);
}

TEST(MatcherEquivalenceTest, NameSetPicksTheNameThatThePlainMatcherPicks) {
  testing::TextGenerator generate(77);
  const FilterFlags flag_sets[] = {kFirstName, kSecondName, kFirstName | kSecondName, 0};
  int matched = 0;
  int lines_tried = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names;
    const std::size_t count = 1 + generate.Below(20);
    for (std::size_t i = 0; i < count; ++i) names.push_back(generate.NameEntry());
    LineListVar list = ListOf(names);
    const NameSet set(list.get());
    for (int k = 0; k < 30; ++k) {
      const std::string line = generate.NameLine();
      for (const FilterFlags flags : flag_sets) {
        for (const std::uint8_t sensitivity : kSensitivities) {
          const testing::ReferenceNameMatch expected =
              testing::ReferenceFirstName(names, line, flags, sensitivity);
          for (const MatchPath path : kMatchPaths) {
            FirstOccurrences scan(path);
            const NameMatch got = set.FirstMatch(line, flags, sensitivity, scan);
            ASSERT_EQ(got.entry, expected.entry)
                << "line '" << line << "' flags " << flags << " path " << static_cast<int>(path);
            if (expected.entry == 0) continue;
            ASSERT_EQ(got.item, expected.item) << "line '" << line << "'";
            ASSERT_EQ(set.NameText(got), expected.name) << "line '" << line << "'";
          }
          matched += expected.entry > 0 ? 1 : 0;
        }
        ++lines_tried;
      }
    }
  }
  EXPECT_GT(matched, lines_tried / 4);
}

// The shapes that the looks from word starts treat apart: many rules that
// share a common key before "@Num", a text that occurs inside a word before
// it begins one, runs of one byte where every position begins a word (more
// positions to look from than the looks may cost), and long lines.
TEST(MatcherEquivalenceTest, RuleShapesOfLargeListsPickWhatThePlainMatcherPicks) {
  std::vector<std::string> rules;
  rules.reserve(310);
  for (int i = 0; i < 300; ++i)
    rules.push_back(std::string("и @Num раз"_cp866) + std::to_string(i));
  rules.emplace_back("и @Num раз"_cp866);
  rules.push_back("и @Num");
  rules.push_back("Page @Num of");
  rules.push_back("Part @Numof");
  rules.push_back("Hello");
  rules.push_back("==========");
  rules.push_back("-");
  rules.push_back(" Subj :");
  const LineListVar list = ListOf(rules);
  const RuleSet set(list.get());
  const std::string long_line = std::string(5000, '=') + " Hello";
  const std::vector<std::string> lines = {
      std::string("и 3 раз17"_cp866),
      std::string("и 3 раз"_cp866),
      std::string("и  12  раз299 и 4"_cp866),
      std::string("ещё и 3раз5"_cp866),
      std::string("ри 3 раз5 и 3 раз5"_cp866),
      "и 3",
      "и x",
      "xHello Hello",
      "Hello xHello",
      "Page 3 of 5, Office Page 4 of 5",
      "Office Page 4 of 5",
      "Part 3 of",
      "Part 3of",
      "Part 3  of 4",
      "====================",
      "- - - - - - - - - - - - - - - - - -",
      "-",
      " Subj : Hello",
      long_line,
      std::string(300, '-') + "Hello",
  };
  for (const std::string& line : lines) {
    for (const std::uint8_t sensitivity : kSensitivities) {
      const std::int32_t expected = testing::ReferenceFirstRule(rules, line, sensitivity);
      for (const MatchPath path : kMatchPaths) {
        FirstOccurrences scan(path);
        ASSERT_EQ(set.FirstMatch(line, sensitivity, scan), expected)
            << "line '" << line.substr(0, 60) << "' sensitivity " << int{sensitivity} << " path "
            << static_cast<int>(path);
      }
    }
  }
}

TEST(MatcherEquivalenceTest, SkipSetProtectsWhatThePlainMatcherProtects) {
  testing::TextGenerator generate(5);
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
  testing::TextGenerator generate(99);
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
    ASSERT_EQ(testing::LinesOf(lines.get()), expected_left) << "round " << round;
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
