// The engine's prepared lists built by several threads: lists large enough
// to be prepared side by side, each of them made in parts on threads of
// their own, still name the entry of the list that matches.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/filter_engine.h"

namespace quillet {
namespace {

LineListVar ListOf(const std::vector<std::string>& lines) {
  LineListVar list;
  NewList(list);
  for (const std::string& line : lines) list->AddLine(line);
  return list;
}

// Entries that occur in no line but their own: a number closed by a letter
// that no digit is.
std::string Rule(int i) {
  return i % 7 == 0 ? "Pg" + std::to_string(i) + "z @Num of" : "Ka" + std::to_string(i) + "z text";
}
std::string LineFor(int i) {
  return i % 7 == 0 ? "see Pg" + std::to_string(i) + "z 42 of them"
                    : "and so Ka" + std::to_string(i) + "z text here";
}

TEST(EngineThreadsTest, LargeListsBuiltOnSeveralThreadsNameTheMatchingEntry) {
  constexpr int kEntries = 70000;
  std::vector<std::string> rules;
  std::vector<std::string> names = {"; a comment line first"};
  std::vector<std::string> skip;
  for (int i = 0; i < kEntries; ++i) {
    rules.push_back(Rule(i));
    names.push_back("Nm" + std::to_string(i) + "x,Alt" + std::to_string(i) + "y");
    skip.push_back("9:" + std::to_string(i) + "/1");
  }
  FilterEngine engine;
  engine.LineRules = ListOf(rules);
  engine.WholeRules = ListOf(rules);
  engine.HardHeaderRules = ListOf({" Subj :"});
  engine.HardFooterRules = ListOf(rules);
  engine.NamesList = ListOf(names);
  engine.SkipList = ListOf(skip);
  PrepareLists(engine);

  std::mt19937 random(5);
  FirstOccurrences scan;
  for (int k = 0; k < 500; ++k) {
    const int i = static_cast<int>(random() % kEntries);
    for (const RuleSet* set : {engine.PreparedLineRules.get(), engine.PreparedWholeRules.get(),
                               engine.PreparedHardFooterRules.get()}) {
      const std::int32_t position = set->FirstMatch(LineFor(i), 0, scan);
      ASSERT_EQ(position, i + 1) << LineFor(i);
      ASSERT_EQ(set->RuleText(position), Rule(i));
    }
    EXPECT_EQ(engine.PreparedHardHeaderRules->FirstMatch(LineFor(i), 0, scan), 0);
    const std::string greeting = "Hi, Alt" + std::to_string(i) + "y!";
    const NameMatch name = engine.PreparedNames->FirstMatch(greeting, kSecondName, 0, scan);
    ASSERT_EQ(name.entry, i + 2) << greeting;
    EXPECT_EQ(engine.PreparedNames->NameText(name), "Alt" + std::to_string(i) + "y");
    EXPECT_TRUE(
        engine.PreparedSkipList->Protects(" * Origin: BBS (9:" + std::to_string(i) + "/1)"));
  }
  EXPECT_EQ(engine.PreparedLineRules->FirstMatch("Ka1y text", 0, scan), 0);
  EXPECT_FALSE(engine.PreparedSkipList->Protects(" * Origin: BBS (8:1/1)"));
}

}  // namespace
}  // namespace quillet
