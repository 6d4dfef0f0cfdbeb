// The engine's prepared lists under threads: large lists are prepared side
// by side, and the sets they give answer as sets made on their own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/filter_engine.h"

namespace quillet {
namespace {

class PhraseMaker {
 public:
  std::string Word() {
    static const char* const kSyllables[] = {"ka",  "ro",  "mi",  "sha", "vla", "dim",
                                             "ser", "gey", "tor", "lex", "an"};
    std::string word;
    for (unsigned i = 0; i < 2 + random_() % 3; ++i) word += kSyllables[random_() % 11];
    return word;
  }
  std::string Phrase() {
    std::string phrase = Word();
    phrase[0] = static_cast<char>(phrase[0] - 32);
    for (unsigned i = 0; i < random_() % 3; ++i) phrase += " " + Word();
    if (random_() % 6 == 0) phrase += " @Num";
    return phrase;
  }
  // A line that holds one of `phrases` now and then.
  std::string Line(const std::vector<std::string>& phrases) {
    std::string line = Word() + " " + Word();
    if (random_() % 2 == 0) {
      std::string phrase = phrases[random_() % phrases.size()];
      const std::size_t token = phrase.find("@Num");
      if (token != std::string::npos) phrase.replace(token, 4, std::to_string(random_() % 99));
      line += " " + phrase;
    }
    return line;
  }

 private:
  std::mt19937 random_{31};
};

LineListVar ListOf(const std::vector<std::string>& lines) {
  LineListVar list;
  NewList(list);
  for (const std::string& line : lines) list->AddLine(line);
  return list;
}

TEST(EngineThreadsTest, ListsPreparedSideBySideAnswerAsListsPreparedAlone) {
  PhraseMaker maker;
  std::vector<std::vector<std::string>> rules(4);
  std::vector<std::string> names;
  std::vector<std::string> skip;
  for (int i = 0; i < 6000; ++i) {
    for (std::vector<std::string>& list : rules) list.push_back(maker.Phrase());
    names.push_back(maker.Phrase());
    if (i % 3 == 0) skip.push_back(maker.Word());
  }
  FilterEngine engine;
  engine.LineRules = ListOf(rules[0]);
  engine.WholeRules = ListOf(rules[1]);
  engine.HardHeaderRules = ListOf(rules[2]);
  engine.HardFooterRules = ListOf(rules[3]);
  engine.NamesList = ListOf(names);
  engine.SkipList = ListOf(skip);
  PrepareLists(engine);

  const RuleSet* prepared[] = {engine.PreparedLineRules.get(), engine.PreparedWholeRules.get(),
                               engine.PreparedHardHeaderRules.get(),
                               engine.PreparedHardFooterRules.get()};
  LineList* lists[] = {engine.LineRules.get(), engine.WholeRules.get(),
                       engine.HardHeaderRules.get(), engine.HardFooterRules.get()};
  const NameSet alone_names(engine.NamesList.get());
  const SkipSet alone_skip(engine.SkipList.get());
  FirstOccurrences scan;
  int matches = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_NE(prepared[i], nullptr);
    const RuleSet alone(lists[i]);
    for (int k = 0; k < 300; ++k) {
      const std::string line = maker.Line(rules[i]);
      const std::int32_t expected = alone.FirstMatch(line, 0, scan);
      ASSERT_EQ(prepared[i]->FirstMatch(line, 0, scan), expected) << line;
      matches += expected > 0 ? 1 : 0;
    }
  }
  for (int k = 0; k < 300; ++k) {
    const std::string line = maker.Line(names);
    const NameMatch expected = alone_names.FirstMatch(line, kFirstName, 0, scan);
    const NameMatch got = engine.PreparedNames->FirstMatch(line, kFirstName, 0, scan);
    ASSERT_EQ(got.entry, expected.entry) << line;
    const std::string origin = " * Origin: " + maker.Line(skip);
    ASSERT_EQ(engine.PreparedSkipList->Protects(origin), alone_skip.Protects(origin)) << origin;
  }
  EXPECT_GT(matches, 300);
}

}  // namespace
}  // namespace quillet
