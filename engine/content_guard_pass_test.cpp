// The content guards in the passes of a message: each guard keeps the lines
// its criteria name only with the key on, and reports each as kept; with
// the key off every line goes as the patterns decide. The tests see a line
// as a reader does with the key on: no colour sequences, no trailing blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/filter_engine.h"
#include "engine/removal_log.h"
#include "testing/removal_recorder.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

class ContentGuardPassTest : public ::testing::Test {
 protected:
  ContentGuardPassTest() { SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags); }

  static LineListVar ListOf(const Lines& lines) {
    LineListVar list;
    NewList(list);
    for (const std::string& line : lines) list->AddLine(line);
    return list;
  }

  // The lines left of `message`, the guards on or off; the removal lines in
  // removal_lines_ and the recorder.
  Lines Filter(const Lines& message, bool guards) {
    engine_.ContentGuards = guards;
    PrepareLists(engine_);
    LineListVar list = ListOf(message);
    recorder_.Clear();
    (void)ProcessMessage(engine_, *list, InPlace::kYes, recorder_);
    removal_lines_.clear();
    for (const testing::RecordedRemoval& r : recorder_.Events()) {
      removal_lines_.push_back(
          RemovalLogLine({r.kind, r.line, r.cause, r.source, r.entry, r.item, r.count}));
    }
    Lines left;
    for (std::int32_t i = 1; i <= list->Count(); ++i) left.emplace_back(list->GetLine(i));
    return left;
  }

  Lines Kept() const {
    Lines kept;
    for (const std::string& line : removal_lines_) {
      if (line.starts_with("Kept (")) kept.push_back(line);
    }
    return kept;
  }

  FilterEngine engine_;
  testing::RemovalRecorder recorder_;
  Lines removal_lines_;
};

TEST_F(ContentGuardPassTest, EachGuardKeepsItsLinesOnlyWithTheKeyOn) {
  enum class List { kHardHeader, kHardFooter, kLineRules, kWholeRules, kNames };
  struct Case {
    const char* what;
    List list;
    std::string entry;
    Lines message;
    Lines left_off;  // without the guards
    Lines left_on;   // with them
    Lines kept;      // reported as kept
  };
  const std::string rule(30, '-');
  const std::string equals(30, '=');
  const std::string sentence = "gave up, and the arrangements with the author, Thomas Dell, to";
  const std::string quite =
      "I was quite pleased & surprised to see your name pop up in the userlog";
  const std::string john =
      "John, here is exact copy as your test msg got tossed to my net msg base;";
  const std::string paragraph = "Here is the writer's own paragraph of text, above the header.";
  const std::string regards = "I send you and your family with best regards all my love and wishes";
  const std::string recipe = "---------- Recipe via Meal-Master (tm) v7.04";
  const Case cases[] = {
      {"a name inside a sentence (N1)",
       List::kNames,
       "Thomas",
       {"text", sentence, "Hi, Thomas!"},
       {"text"},
       {"text", sentence},
       {"Kept (nm)\"" + sentence + "\" as text!"}},
      {"a line rule that matches part of a sentence (R2)",
       List::kLineRules,
       "See you",
       {quite, "text", "See you!"},
       {"text"},
       {quite, "text"},
       {"Kept (f)\"" + quite + "\" as text!"}},
      {"a divider below the writer's opening lines",
       List::kHardHeader,
       rule,
       {"From : Ivan", rule, john, rule, "text"},
       {"text"},
       {john, rule, "text"},
       // The tearline test then finds a rule of dashes too.
       {"Kept (hh)\"" + rule + "\" as text!", "Kept (si)\"" + rule + "\" as text!"}},
      {"dividers in the comment of a program",
       List::kHardHeader,
       equals,
       {"{", equals, " Unit Foo: the quick sort", equals, "}"},
       {"}"},
       {"{", equals, " Unit Foo: the quick sort", equals, "}"},
       {"Kept (hh)\"" + equals + "\" as text!", "Kept (hh)\"" + equals + "\" as text!"}},
      {"a paragraph above a header block",
       List::kHardHeader,
       "Subj :",
       {paragraph, "From : Ivan", "Subj : Test", "text"},
       {"text"},
       {paragraph, "text"},
       {"Kept (hh)\"" + paragraph + "\" as text!"}},
      {"a farewell inside a sentence (R2)",
       List::kHardFooter,
       "With best regards",
       {"text", regards, "Ivan"},
       {"text"},
       {"text", regards, "Ivan"},
       {"Kept (hf)\"" + regards + "\" as text!"}},
      {"a rule of dashes, not a tearline (T1)",
       List::kLineRules,
       "",
       {"text", recipe, "--- Ed"},
       {"text"},
       {"text", recipe},
       {"Kept (si)\"" + recipe + "\" as text!"}},
      {"an indented ellipsis (E1)",
       List::kLineRules,
       "",
       {"text", "  ...on entry", "... Tagline"},
       {"text"},
       {"text", "  ...on entry"},
       {"Kept (si)\"  ...on entry\" as text!"}},
      // The tests see what a reader sees.
      {"a header line padded to 80 columns",
       List::kHardHeader,
       "Subj :",
       {" From : Ivan", " Subj : Test" + std::string(68, ' '), "text"},
       {" From : Ivan", " Subj : Test" + std::string(68, ' '), "text"},
       {"text"},
       {}},
      {"tearlines behind colour sequences",
       List::kLineRules,
       "",
       {"text", "\x1B[37m--- RiBBS v2.10", "[37m--- RiBBS v2.10[36m"},
       {"text", "\x1B[37m--- RiBBS v2.10", "[37m--- RiBBS v2.10[36m"},
       {"text"},
       {}},
      // What the guards still leave to the tests.
      {"a greeting with a name",
       List::kNames,
       "Ivan",
       {"Hi, Ivan!", "text", "Ivan Petrov"},
       {"text"},
       {"text"},
       {}},
      {"a mail editor's stamp, wherever it stands",
       List::kWholeRules,
       "Message was edited",
       {"text", "Message was edited by the author 10 Mar 01 14:02", "more text"},
       {"text", "more text"},
       {"text", "more text"},
       {}},
      {"a header block",
       List::kHardHeader,
       "Subj :",
       {"\f", "= RU.LINUX ======", " From : Ivan", " Subj : Test", equals, "text"},
       {equals, "text"},
       {equals, "text"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_ = FilterEngine();
    SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags);
    const LineListVar entry = c.entry.empty() ? LineListVar() : ListOf({c.entry});
    LineListVar* list = nullptr;
    switch (c.list) {
      case List::kHardHeader:
        list = &engine_.HardHeaderRules;
        break;
      case List::kHardFooter:
        list = &engine_.HardFooterRules;
        break;
      case List::kLineRules:
        list = &engine_.LineRules;
        break;
      case List::kWholeRules:
        list = &engine_.WholeRules;
        break;
      case List::kNames:
        list = &engine_.NamesList;
        break;
    }
    if (!c.entry.empty()) *list = ListOf({c.entry});
    EXPECT_EQ(Filter(c.message, false), c.left_off);
    EXPECT_EQ(Kept(), Lines{});
    EXPECT_EQ(Filter(c.message, true), c.left_on);
    EXPECT_EQ(Kept(), c.kept);
  }
}

TEST_F(ContentGuardPassTest, AKeptLineIsReportedOnceWhereBothWindowsTestIt) {
  // A short message lies in both windows: the line rules and the names test
  // the line twice.
  engine_.NamesList = ListOf({"Thomas"});
  engine_.LineRules = ListOf({"See you"});
  const std::string line = "glad to see you, Thomas, and the folks of the club at last";
  EXPECT_EQ(Filter({line, "text"}, true), (Lines{line, "text"}));
  EXPECT_EQ(Kept(),
            (Lines{"Kept (f)\"" + line + "\" as text!", "Kept (nm)\"" + line + "\" as text!"}));
}

TEST_F(ContentGuardPassTest, AUtf8MessageIsFilteredAsUtf8WhateverItsKludgeSays) {
  // Converted to UTF-8 with its kludge left as it was.
  engine_.LineRules = ListOf({std::string("Привет"_cp866)});
  const Lines message = {
      "\x01"
      "CHRS: CP866 2",
      "Привет, All!", "text"};  // UTF-8 in this source
  EXPECT_EQ(Filter(message, false), (Lines{"Привет, All!", "text"}));
  EXPECT_EQ(Filter(message, true), (Lines{"text"}));
}

TEST_F(ContentGuardPassTest, EveryReportNamesWhereItsLineStoodInTheMessage) {
  // Positions in the message as it was handed over, control lines counted.
  engine_.HardHeaderRules = ListOf({"Subj :"});
  engine_.NamesList = ListOf({"Thomas"});
  const Lines message = {"@MSGID: 1:2/3 4",
                         "From : Ivan",
                         "Subj : Test",
                         "text",
                         "the author, Thomas Dell, to",
                         "",
                         "",
                         "--- Ed"};
  (void)Filter(message, true);
  EXPECT_EQ(removal_lines_.size(), recorder_.Positions().size());
  // The blank run after the header pass stands on no line.
  EXPECT_EQ(recorder_.Positions(), (std::vector<std::int32_t>{1, 3, 2, 0, 5, 8}))
      << ::testing::PrintToString(removal_lines_);
}

}  // namespace
}  // namespace quillet
