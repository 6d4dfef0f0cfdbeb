// Whole messages through the engine's five passes against the plain passes
// of testing/: generated rule lists, names, skip entries, limits and flags,
// and messages that mix reader headers, control lines, quoted sign-offs and
// headers, postscripts, tearlines and origin lines with '>'. Both must leave
// the same lines and report the same removals, each naming the same entry.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/filter_engine.h"
#include "testing/line_lists.h"
#include "testing/reference_matcher.h"
#include "testing/reference_passes.h"
#include "testing/removal_recorder.h"
#include "testing/text_generator.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

constexpr MatchPath kMatchPaths[] = {MatchPath::kWordStarts, MatchPath::kScalarWordStarts,
                                     MatchPath::kFullScan};

std::vector<std::string> RulesOf(testing::TextGenerator& generate,
                                 const std::vector<std::string>& fixed, std::size_t most) {
  std::vector<std::string> rules;
  for (std::size_t i = generate.Below(most); i > 0; --i) {
    rules.push_back(generate.OneIn(2) ? generate.Pick(fixed) : generate.Rule());
  }
  return rules;
}

TEST(MessageEquivalenceTest, MessagePassesRemoveWhatThePlainPassesRemove) {
  testing::TextGenerator generate(1404);
  const std::vector<std::string> headers = {"Subj :", "Subj:", "====="};
  const std::vector<std::string> footers = {"With best regards", "Bye",
                                            std::string("С уважением"_cp866)};
  const std::vector<std::string> skip_entries = {"1:234/6", "(1:104/123)", "Station", ""};
  const FilterFlags flag_sets[] = {
      kDefaultFilterFlags,
      kDefaultFilterFlags,
      kDefaultFilterFlags | kSecondName,
      kDefaultFilterFlags & ~kQuotedLines,
      kDefaultFilterFlags & ~kPlainLines,
      kDefaultFilterFlags & ~(kHardHeader | kOneBlankLine),
      kDefaultFilterFlags & ~kLogDeletions,
  };
  const std::int32_t limits[] = {-1, 0, 1, 2, 3, 5, 8, 12, 12, 18};
  testing::RemovalRecorder recorder;
  int control = 0, kept_control = 0, quoted_matches = 0, origins = 0, removed = 0;
  for (int round = 0; round < 1500; ++round) {
    testing::ReferenceLists lists;
    lists.hard_header = RulesOf(generate, headers, 4);
    lists.hard_footer = RulesOf(generate, footers, 4);
    lists.line_rules = RulesOf(generate, {"Hello", "Bye"}, 8);
    lists.whole_rules = RulesOf(generate, {"Message @Num of"}, 3);
    for (std::size_t i = generate.Below(6); i > 0; --i) lists.names.push_back(generate.NameEntry());
    for (std::size_t i = generate.Below(3); i > 0; --i) {
      lists.skip.push_back(generate.Pick(skip_entries));
    }
    testing::ReferenceLimits limit;
    limit.max_header = limits[generate.Below(std::size(limits))];
    limit.max_footer = limits[generate.Below(std::size(limits))];
    limit.sensitivity = generate.OneIn(3) ? 0 : 7;
    limit.ps_list = std::string(kDefaultPsList);
    limit.flags = flag_sets[generate.Below(std::size(flag_sets))];
    limit.keep_control_lines = generate.OneIn(5);

    std::vector<std::string> all_rules = lists.hard_header;
    all_rules.insert(all_rules.end(), lists.hard_footer.begin(), lists.hard_footer.end());
    all_rules.insert(all_rules.end(), lists.line_rules.begin(), lists.line_rules.end());
    if (all_rules.empty()) all_rules.push_back("Hello");
    std::vector<std::string> message;
    for (std::size_t i = 1 + generate.Below(30); i > 0; --i) {
      message.push_back(generate.MessageLine(all_rules));
    }
    // A block of kludges as readers show them, anywhere.
    if (generate.OneIn(2)) {
      const auto at = message.begin() + static_cast<std::ptrdiff_t>(generate.Below(message.size()));
      std::vector<std::string> block;
      for (std::size_t i = 1 + generate.Below(4); i > 0; --i)
        block.push_back(generate.ControlLike());
      message.insert(at, block.begin(), block.end());
    }

    std::vector<testing::RecordedRemoval> expected_events;
    const std::vector<std::string> expected =
        testing::ReferenceProcessMessage(lists, limit, message, expected_events);

    FilterEngine engine;
    SetLimits(engine, limit.max_header, limit.max_footer, limit.sensitivity, limit.ps_list,
              limit.flags);
    engine.KeepControlLines = limit.keep_control_lines;
    engine.HardHeaderRules = ListOf(lists.hard_header);
    engine.HardFooterRules = ListOf(lists.hard_footer);
    engine.LineRules = ListOf(lists.line_rules);
    engine.WholeRules = ListOf(lists.whole_rules);
    engine.NamesList = ListOf(lists.names);
    engine.SkipList = ListOf(lists.skip);
    PrepareLists(engine);
    // Every way of looking for the texts must leave the same.
    for (const MatchPath path : kMatchPaths) {
      FirstOccurrences scan(path);
      LineListVar lines = ListOf(message);
      recorder.Clear();
      (void)ProcessMessage(std::as_const(engine), scan, *lines, InPlace::kYes, recorder);

      ASSERT_EQ(testing::LinesOf(lines.get()), expected)
          << "round " << round << " path " << static_cast<int>(path);
      ASSERT_EQ(recorder.Events(), expected_events)
          << "round " << round << " path " << static_cast<int>(path);
    }

    for (const testing::RecordedRemoval& event : expected_events) {
      control += event.kind == Removal::kControlLine ? 1 : 0;
      origins += event.kind == Removal::kServiceInfo && event.line.find('>') != std::string::npos;
      removed += event.count;
    }
    for (const std::string& line : message) {
      if (!testing::ReferenceIsControl(line)) continue;
      kept_control += limit.keep_control_lines ? 1 : 0;
    }
    for (const std::string& line : message) {
      if (!testing::ReferenceIsQuote(line)) continue;
      for (const auto* hard : {&lists.hard_header, &lists.hard_footer}) {
        quoted_matches += testing::ReferenceFirstRule(*hard, line, limit.sensitivity) > 0 ? 1 : 0;
      }
    }
  }
  // The generator must make every kind common, or the comparison proves
  // little.
  EXPECT_GT(control, 500);
  EXPECT_GT(kept_control, 100);
  EXPECT_GT(origins, 100);
  EXPECT_GT(quoted_matches, 300);
  EXPECT_GT(removed, 3000);
}

// The same with the content guards: generated messages that also hold
// names and rules inside sentences, header lines and lines that are none,
// rules of dashes, indented ellipses, colour sequences and trailing blanks.
// Both must keep and remove the same lines, report each kept one once, and
// name the same place in the message for every report.
TEST(MessageEquivalenceTest, WithTheContentGuardsTheMessagePassesKeepWhatThePlainPassesKeep) {
  testing::TextGenerator generate(2323);
  const std::vector<std::string> headers = {
      "Subj :", "Subject :", "==============================", "------------------------------"};
  const std::vector<std::string> footers = {"With best regards", "Bye"};
  const FilterFlags flag_sets[] = {kDefaultFilterFlags, kDefaultFilterFlags | kSecondName,
                                   kDefaultFilterFlags & ~kQuotedLines};
  const std::int32_t limits[] = {2, 5, 8, 12, 18};
  testing::RemovalRecorder recorder;
  std::map<Removal, int> kept;
  int removed = 0;
  for (int round = 0; round < 1500; ++round) {
    testing::ReferenceLists lists;
    lists.hard_header = RulesOf(generate, headers, 4);
    lists.hard_footer = RulesOf(generate, footers, 3);
    lists.line_rules = RulesOf(generate, {"Hello", "See you", "-!-", "Page @Num of"}, 6);
    lists.whole_rules = RulesOf(generate, {"Message @Num of"}, 2);
    lists.names = {"Ivan", "Tim", "Roman", "Petr"};
    for (std::size_t i = generate.Below(3); i > 0; --i) lists.names.push_back(generate.NameEntry());
    testing::ReferenceLimits limit;
    limit.max_header = limits[generate.Below(std::size(limits))];
    limit.max_footer = limits[generate.Below(std::size(limits))];
    limit.sensitivity = generate.OneIn(3) ? 0 : 7;
    limit.ps_list = std::string(kDefaultPsList);
    limit.flags = flag_sets[generate.Below(std::size(flag_sets))];
    limit.content_guards = true;

    std::vector<std::string> all_rules = lists.hard_header;
    all_rules.insert(all_rules.end(), lists.hard_footer.begin(), lists.hard_footer.end());
    all_rules.insert(all_rules.end(), lists.line_rules.begin(), lists.line_rules.end());
    if (all_rules.empty()) all_rules.push_back("Hello");
    std::vector<std::string> message;
    for (std::size_t i = 1 + generate.Below(30); i > 0; --i) {
      message.push_back(generate.OneIn(2) ? generate.GuardLike(all_rules)
                                          : generate.MessageLine(all_rules));
    }

    std::vector<testing::RecordedRemoval> expected_events;
    std::vector<std::int32_t> expected_positions;
    const std::vector<std::string> expected = testing::ReferenceProcessMessage(
        lists, limit, message, expected_events, &expected_positions);

    FilterEngine engine;
    SetLimits(engine, limit.max_header, limit.max_footer, limit.sensitivity, limit.ps_list,
              limit.flags);
    engine.ContentGuards = true;
    engine.HardHeaderRules = ListOf(lists.hard_header);
    engine.HardFooterRules = ListOf(lists.hard_footer);
    engine.LineRules = ListOf(lists.line_rules);
    engine.WholeRules = ListOf(lists.whole_rules);
    engine.NamesList = ListOf(lists.names);
    PrepareLists(engine);
    LineListVar lines = ListOf(message);
    recorder.Clear();
    (void)ProcessMessage(engine, *lines, InPlace::kYes, recorder);

    std::vector<std::string> left;
    for (std::int32_t i = 1; i <= lines->Count(); ++i) left.emplace_back(lines->GetLine(i));
    ASSERT_EQ(left, expected) << "round " << round;
    ASSERT_EQ(recorder.Events(), expected_events) << "round " << round;
    ASSERT_EQ(recorder.Positions(), expected_positions) << "round " << round;
    for (const testing::RecordedRemoval& event : expected_events) {
      if (IsKept(event.kind)) ++kept[event.kind];
      removed += event.count;
    }
  }
  // Every guard must keep lines often, or the comparison proves little.
  for (const Removal kind :
       {Removal::kKeptServiceInfo, Removal::kKeptLineRule, Removal::kKeptHardHeader,
        Removal::kKeptHardFooter, Removal::kKeptName}) {
    EXPECT_GT(kept[kind], 30) << static_cast<int>(kind);
  }
  EXPECT_GT(removed, 3000);
}

}  // namespace
}  // namespace quillet
