// The engine's prepared lists built by several threads: lists large enough
// to be prepared side by side, each of them made in parts on threads of
// their own, still name the entry of the list that matches. And messages of
// every charset filtered by several threads at once with one engine lose
// what they lose on one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/filter_engine.h"
#include "engine/removal_log.h"
#include "testing/line_lists.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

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

// The removal lines of each message and what it keeps, in code page 866.
class LogOfMessages final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override { text += RemovalLogLine(event) + "\n"; }
  std::string text;
};

std::string Filtered(const FilterEngine& engine, FirstOccurrences& scan,
                     const std::vector<LineListVar>& messages) {
  LogOfMessages log;
  for (const LineListVar& message : messages) {
    const LineListVar left = ProcessMessage(engine, scan, *message, InPlace::kNo, log);
    for (std::int32_t i = 1; i <= left->Count(); ++i) {
      log.text += "= " + std::string(left->GetLine(i)) + "\n";
    }
  }
  return log.text;
}

TEST(EngineThreadsTest, MessagesOfEveryCharsetOnSeveralThreadsLoseWhatTheyLoseOnOne) {
  FilterEngine engine;
  SetLimits(engine, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags);
  engine.LineRules = ListOf({std::string("Привет, All"_cp866)});
  engine.NamesList = ListOf({std::string("Олег"_cp866), "Kostya"});
  engine.HardFooterRules = ListOf({std::string("С уважением"_cp866)});
  engine.DefaultCharset = Charset::kKoi8r;
  PrepareLists(engine);
  const std::vector<std::string> text = {std::string("Привет, All!"_cp866),
                                         std::string("Олег, ты прав."_cp866),
                                         "Kostya",
                                         std::string("Текст"_cp866),
                                         std::string("С уважением,"_cp866),
                                         std::string("Олег"_cp866)};
  // A list is read by one thread at a time: each thread has its own copy
  // of the messages.
  auto make_messages = [&text] {
    std::vector<LineListVar> messages;
    for (int i = 0; i < 300; ++i) {
      const Charset charset = i % 3 == 0   ? Charset::kCp866
                              : i % 3 == 1 ? Charset::kUtf8
                                           : Charset::kKoi8r;
      std::vector<std::string> lines = {i % 3 == 0 ? "\x01"
                                                     "CHRS: CP866 2"
                                                   : "\f"};
      for (std::size_t k = 0; k < text.size(); ++k) {
        lines.emplace_back();
        AppendFromCp866(text[(k + static_cast<std::size_t>(i)) % text.size()], charset,
                        lines.back());
      }
      messages.push_back(ListOf(lines));
    }
    return messages;
  };
  FirstOccurrences scan;
  const std::string alone = Filtered(engine, scan, make_messages());
  std::vector<std::vector<LineListVar>> copies;
  copies.reserve(4);
  for (int k = 0; k < 4; ++k) copies.push_back(make_messages());
  std::vector<std::string> results(copies.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < copies.size(); ++k) {
    threads.emplace_back([&engine, &copies, &results, k] {
      FirstOccurrences own;
      results[k] = Filtered(engine, own, copies[k]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_TRUE(result == alone);
  EXPECT_NE(alone.find("Deleted (nm)"), std::string::npos);
}

}  // namespace
}  // namespace quillet
