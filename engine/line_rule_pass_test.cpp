#include "engine/line_rule_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ending/ctrl_break.h"
#include "testing/console_recorder.h"
#include "testing/line_lists.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using testing::LinesOf;
using testing::ListOf;

constexpr FilterFlags kLogged = kBothLineKinds | kLogDeletions;

class LineRulePassTest : public ::testing::Test {
 protected:
  ~LineRulePassTest() override { SetCtrlBreakCountForTesting(0); }

  void AddRule(std::string_view rule) { rules_.push_back(std::string(rule)); }
  void AddName(std::string_view entry) { names_.push_back(std::string(entry)); }
  void AddSkip(std::string_view entry) { skip_.push_back(std::string(entry)); }

  // Runs one pass over `message` and keeps what is left and what was logged.
  void Filter(const Lines& message, FilterFlags flags, std::int32_t first = 1,
              std::int32_t last = -1, std::string_view ps_list = "PS") {
    lines_ = ListOf(message);
    const LineListVar rules = ListOf(rules_);
    const LineListVar names = ListOf(names_);
    const LineListVar skip = ListOf(skip_);
    const RuleSet rule_set(rules.get());
    const NameSet name_set(names.get());
    const SkipSet skip_set(skip.get());
    console_.Clear();
    ApplyRuleList(lines_.get(), {.rules = rules_.empty() ? nullptr : &rule_set,
                                 .skip = &skip_set,
                                 .names = names_.empty() ? nullptr : &name_set,
                                 .ps_list = ps_list,
                                 .first_line = first,
                                 .last_line = last,
                                 .sensitivity = sensitivity_,
                                 .flags = flags,
                                 .content_guards = guards_});
  }

  Lines Left() const { return LinesOf(lines_.get()); }
  Lines Logged() const { return console_.Lines(); }

  std::uint8_t sensitivity_ = 7;
  bool guards_ = false;
  Lines rules_, names_, skip_;
  LineListVar lines_;
  testing::ConsoleRecorder console_;
};

TEST_F(LineRulePassTest, LineRuleRemovesTheLineAndNamesTheRule) {
  AddRule("\"Hello, All\"");
  // The small h folded twice is the Cyrillic Н; the Latin capital A is only
  // itself.
  Filter({"Hello, All!", "Text", "hello, All", "hello, all"}, kLogged | kLineRuleTest);
  EXPECT_EQ(Left(), (Lines{"Text", "hello, all"}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (f)\"Hello, All!\" cause of \"\"Hello, All\"\"!",
                             "Deleted (f)\"hello, All\" cause of \"\"Hello, All\"\"!"}));
}

TEST_F(LineRulePassTest, FirstRuleInListOrderIsNamed) {
  AddRule("; Hello");       // a comment
  AddRule("\" ; Hello\"");  // a comment in quotes
  AddRule("  ");            // blank: never matches
  AddRule("All");
  AddRule("Hello");
  Filter({"Hello, All"}, kLogged | kLineRuleTest);
  EXPECT_EQ(Logged(), (Lines{"Deleted (f)\"Hello, All\" cause of \"All\"!"}));
}

TEST_F(LineRulePassTest, LengthTestAtItsBoundary) {
  struct Case {
    std::uint8_t sensitivity;
    std::string rule;
    std::size_t line_length;
    bool removed;
  };
  const Case cases[] = {
      {7, "Seven77", 87, true},   // 700 div 87 = 8
      {7, "Seven77", 88, false},  // 700 div 88 = 7
      {0, "Seven77", 255, true},    {99, "Seven77", 7, true},
      {100, "Seven77", 7, false},   // no plain rule removes anything from 100 on
      {149, "Page @Num", 6, true},  // the token counts: 900 div 6 = 150
      {150, "Page @Num", 6, false},
  };
  for (const Case& c : cases) {
    rules_ = {c.rule};
    sensitivity_ = c.sensitivity;
    std::string line = c.rule.starts_with("Page") ? "Page 3" : c.rule;
    line.resize(c.line_length, '.');
    Filter({line}, kBothLineKinds | kLineRuleTest);
    EXPECT_EQ(Left().empty(), c.removed)
        << c.rule << " sensitivity " << int{c.sensitivity} << " length " << c.line_length;
  }
}

TEST_F(LineRulePassTest, KindGate) {
  AddRule("text");
  struct Case {
    FilterFlags kinds;
    Lines left;
  };
  const Case cases[] = {
      {kBothLineKinds, {}},
      {kQuotedLines, {"text"}},
      {kPlainLines, {"AB> text"}},
      {0, {"AB> text", "text"}},
  };
  for (const Case& c : cases) {
    Filter({"AB> text", "text"}, c.kinds | kLineRuleTest);
    EXPECT_EQ(Left(), c.left) << c.kinds;
  }
}

TEST_F(LineRulePassTest, NamesWithACapitalAsWholeWords) {
  AddName(";Hello");
  AddName("Ivan");
  struct Case {
    std::string_view line;
    bool removed;
  };
  const Case cases[] = {
      {"Hello, Ivan!", true}, {"Hello, ivan!", false}, {"Ivanov wrote:", false},
      {"Ivan> text", false},  {"2Ivan", false},        {"Ivan", true},
      {"Hello, All", false},  {"Ivan, ivan", true},    {"ivan, Ivan", false},
  };
  for (const Case& c : cases) {
    Filter({std::string(c.line)}, kLogged | kFirstName);
    EXPECT_EQ(Left().empty(), c.removed) << c.line;
  }
  Filter({"Hi, Ivan!"}, kLogged | kFirstName);
  EXPECT_EQ(Logged(), (Lines{"Deleted (nm)\"Hi, Ivan!\" cause of \"Ivan\"!"}));
}

TEST_F(LineRulePassTest, WhichNameOfAnEntryIsTested) {
  AddName(" Ivan , Vanya ");
  struct Case {
    FilterFlags flags;
    Lines left;
  };
  const Case cases[] = {
      {kFirstName, {"Vanya!"}},
      {kSecondName, {"Ivan!"}},
      {kFirstName | kSecondName, {}},
      {0, {"Ivan!", "Vanya!"}},
  };
  for (const Case& c : cases) {
    Filter({"Ivan!", "Vanya!"}, kLogged | c.flags);
    EXPECT_EQ(Left(), c.left) << c.flags;
  }
  Filter({"Vanya!"}, kLogged | kSecondName);
  EXPECT_EQ(Logged(), (Lines{"Deleted (nm)\"Vanya!\" cause of \"Vanya\"!"}));
}

TEST_F(LineRulePassTest, ServiceInformationAndTheSkipList) {
  Filter({"Text", "...", " > --- Editor", " * Origin: Station (1:234/5)"}, kLogged | kServiceInfo);
  EXPECT_EQ(Left(), (Lines{"Text"}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (si)\"...\" as a service info!",
                             "Deleted (si)\" > --- Editor\" as a service info!",
                             "Deleted (si)\" * Origin: Station (1:234/5)\" as a service info!"}));

  // The entry is upper-cased only; the line is folded, so Latin letters that
  // have Cyrillic look-alikes no longer compare equal.
  const std::string moscow = std::string(" * Origin: Москва"_cp866);
  struct Case {
    std::string skip;
    std::string line;
    bool protects;
  };
  const Case cases[] = {
      {"1:234/5", " * Origin: Station (1:234/5)", true},
      {"1:234/6", " * Origin: Station (1:234/5)", false},
      {"Moscow", " * Origin: Moscow (1:2/3)", false},
      {"1:2/3", " * Origin: Moscow (1:2/3)", true},
      {std::string("МОСКВА"_cp866), moscow, true},
      {std::string("москва"_cp866), moscow, true},
      {"   ", " * Origin:    x", false},  // a blank entry never matches
  };
  for (const Case& c : cases) {
    skip_ = {c.skip};
    Filter({c.line}, kLogged | kServiceInfo);
    EXPECT_EQ(Left().size(), c.protects ? 1U : 0U) << c.skip << " / " << c.line;
  }
}

TEST_F(LineRulePassTest, HardHeaderTakesTheLinesAbove) {
  AddRule("Subj");
  Filter({"1", "2", "3", "4", "Subj: x", "6", "Subj: y", "8"}, kLogged | kHardHeader);
  // The pass goes on with the former line 6, which the second match takes.
  EXPECT_EQ(Left(), (Lines{"8"}));
  EXPECT_EQ(
      Logged(),
      (Lines{"Deleted (hh)\"Subj: x\" cause of \"Subj\"!",
             "Deleted (hh)\"4\" cause in hard header!", "Deleted (hh)\"3\" cause in hard header!",
             "Deleted (hh)\"2\" cause in hard header!", "Deleted (hh)\"1\" cause in hard header!",
             "Deleted (hh)\"Subj: y\" cause of \"Subj\"!",
             "Deleted (hh)\"6\" cause in hard header!"}));

  // Only plain lines: a quoted line above the match stays.
  Filter({"1", "> 2", "3", "4", "Subj: x", "6", "Subj: y", "8"}, kPlainLines | kHardHeader);
  EXPECT_EQ(Left(), (Lines{"> 2", "8"}));
}

TEST_F(LineRulePassTest, HardFooterStopsAtThePsLine) {
  AddRule("Bye");
  Lines message;
  for (int i = 1; i <= 15; ++i) message.push_back("line " + std::to_string(i));
  message[9] = "Bye now";
  message[10] = "> quoted";
  message[12] = "PS: one more";
  Filter(message, kLogDeletions | kPlainLines | kHardFooter);
  EXPECT_EQ(Left(), (Lines{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7",
                           "line 8", "line 9", "> quoted", "PS: one more", "line 14", "line 15"}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (hf)\"Bye now\" cause of \"Bye\"!",
                             "Deleted (hf)\"line 12\" cause in hard footer!",
                             "Stopped (hf)\"PS: one more\" cause of \"Stop string\"!"}));

  // Without a stop line everything below goes.
  Filter({"a", "Bye", "b", "c"}, kLogged | kHardFooter);
  EXPECT_EQ(Left(), (Lines{"a"}));
}

TEST_F(LineRulePassTest, QuotedLinesStartNoHardCutButGoInsideOne) {
  AddRule("Subj :");
  AddRule("С наилучшими пожеланиями"_cp866);
  // A quoted header line is the quoted author's; a plain one below still
  // takes everything above it, quoted lines included.
  Filter({"a", "VM> Subj : old", "b"}, kLogged | kHardHeader);
  EXPECT_EQ(Left(), (Lines{"a", "VM> Subj : old", "b"}));
  Filter({"a", "VM> Subj : old", "Subj : new", "c"}, kLogged | kHardHeader);
  EXPECT_EQ(Left(), (Lines{"c"}));

  // A quoted sign-off keeps the reply below it; the author's own takes the
  // quoted line inside its block.
  const std::string quoted = std::string("VM> С наилучшими пожеланиями, Vadim."_cp866);
  const std::string own = std::string("С наилучшими пожеланиями, Sergey."_cp866);
  Filter({"text", quoted, "reply 1", "reply 2", own, "VM> quoted below", "Sergey"},
         kLogged | kHardFooter);
  EXPECT_EQ(Left(), (Lines{"text", quoted, "reply 1", "reply 2"}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (hf)\"" + own + "\" cause of \"" +
                                 std::string("С наилучшими пожеланиями"_cp866) + "\"!",
                             "Deleted (hf)\"VM> quoted below\" cause in hard footer!",
                             "Deleted (hf)\"Sergey\" cause in hard footer!"}));
}

TEST_F(LineRulePassTest, HardFooterAndThePsTexts) {
  AddRule("bye");
  // A PS text anywhere in the folded line keeps the rule from applying.
  Filter({"UPS, bye", "x"}, kLogged | kHardFooter, 1, -1, "PS,P.S");
  EXPECT_EQ(Left(), (Lines{"UPS, bye", "x"}));
  // Folding turns the small p Cyrillic, so the rule applies; the stop test
  // upper-cases without folding and stops at the matched line itself.
  Filter({"ps. bye", "x"}, kLogged | kHardFooter, 1, -1, "PS,P.S");
  EXPECT_EQ(Left(), (Lines{"ps. bye", "x"}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (hf)\"ps. bye\" cause of \"bye\"!",
                             "Stopped (hf)\"ps. bye\" cause of \"Stop string\"!"}));
}

TEST_F(LineRulePassTest, WindowCountsInTheNumbersOfThePassStart) {
  AddRule("x");
  struct Case {
    std::int32_t first, last;
    Lines left;
  };
  const Case cases[] = {
      {1, 3, {"x4", "x5"}},
      {2, 4, {"x1", "x5"}},
      {-5, -1, {}},
      {4, 100, {"x1", "x2", "x3"}},
      {3, 2, {"x1", "x2", "x3", "x4", "x5"}},
  };
  for (const Case& c : cases) {
    Filter({"x1", "x2", "x3", "x4", "x5"}, kBothLineKinds | kLineRuleTest, c.first, c.last);
    EXPECT_EQ(Left(), c.left) << c.first << ".." << c.last;
  }
}

TEST_F(LineRulePassTest, BlankLineRunsAreCutToTheirFirstLine) {
  Filter({"a", "", "  ", "", "b", "\t", "c", "", ""}, kLogged | kOneBlankLine, 5, 5);
  EXPECT_EQ(Left(), (Lines{"a", "", "b", "\t", "c", ""}));
  EXPECT_EQ(Logged(), (Lines{"Deleted (ob) 3 lines cause of \"One blank line\" mode!"}));
  // Lines that no line passes the kind gate of lose nothing else.
  AddRule("a");
  Filter({"a", "", ""}, kOneBlankLine | kLineRuleTest | kLogDeletions);
  EXPECT_EQ(Left(), (Lines{"a", ""}));
}

TEST_F(LineRulePassTest, EachLogLineIsWrittenBeforeItsRemoval) {
  AddRule("Subj");
  // Whenever a removal line is written, the list still holds the line.
  std::vector<bool> held;
  console_.OnWrite([&](std::string_view text) {
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"', text.find(" cause"));
    if (open == std::string_view::npos || close <= open) return;
    const std::string_view line = text.substr(open + 1, close - open - 1);
    bool found = false;
    for (std::int32_t i = 1; i <= lines_->Count(); ++i) found = found || lines_->GetLine(i) == line;
    held.push_back(found);
  });
  Filter({"1", "Subj", "3"}, kLogged | kHardHeader);
  EXPECT_EQ(held, (std::vector<bool>{true, true}));
  EXPECT_EQ(Left(), (Lines{"3"}));
}

TEST_F(LineRulePassTest, WithoutLogDeletionsNothingIsWritten) {
  AddRule("x");
  Filter({"x", "", ""}, kBothLineKinds | kLineRuleTest | kOneBlankLine);
  EXPECT_EQ(Left(), (Lines{""}));
  EXPECT_TRUE(console_.Text().empty());
}

TEST_F(LineRulePassTest, PendingCtrlBreakStopsHardRemovalsOnly) {
  AddRule("Cut");
  SetCtrlBreakCountForTesting(1);
  Filter({"1", "Cut", "3"}, kLogged | kHardHeader);
  EXPECT_EQ(Left(), (Lines{"1", "Cut", "3"}));
  Filter({"1", "Cut", "3"}, kLogged | kHardFooter);
  EXPECT_EQ(Left(), (Lines{"1", "Cut", "3"}));
  Filter({"1", "Cut", "3"}, kLogged | kLineRuleTest);
  EXPECT_EQ(Left(), (Lines{"1", "3"}));
  EXPECT_EQ(CtrlBreakCount(), 1);  // still pending for the run to see
}

TEST_F(LineRulePassTest, InvalidListIsLeftAlone) {
  console_.Clear();
  ApplyRuleList(nullptr, {.sensitivity = 7, .flags = kLogged | kOneBlankLine});
  EXPECT_TRUE(console_.Text().empty());
}

TEST_F(LineRulePassTest, TheTestsAfterAKeptHardHeaderMatchStillLookAtItsLine) {
  // The guard looks at the paragraph above the match; the names test then
  // looks at the matched line itself.
  guards_ = true;
  AddRule("Subj :");
  AddName("Ivan");
  const std::string paragraph = "Some text that reads as a paragraph of words here.";
  Filter({paragraph, "Subj : Ivan"}, kLogged | kHardHeader | kFirstName);
  EXPECT_EQ(Left(), (Lines{paragraph}));
  EXPECT_EQ(Logged(), (Lines{"Kept (hh)\"Subj : Ivan\" as text!",
                             "Deleted (nm)\"Subj : Ivan\" cause of \"Ivan\"!"}));
}

}  // namespace
}  // namespace quillet
