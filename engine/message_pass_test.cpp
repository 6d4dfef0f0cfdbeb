#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/filter_engine.h"
#include "engine/removal_log.h"
#include "testing/console_recorder.h"
#include "testing/line_lists.h"
#include "testing/removal_recorder.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using testing::LinesOf;
using testing::ListOf;

class MessagePassTest : public ::testing::Test {
 protected:
  MessagePassTest() { SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags); }

  static Lines Numbered(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }

  Lines Filter(const Lines& message) {
    PrepareLists(engine_);
    LineListVar list = ListOf(message);
    console_.Clear();
    (void)ProcessMessage(engine_, *list, InPlace::kYes);
    return LinesOf(list.get());
  }

  // The removals reported for `message`, none written to the console.
  std::vector<testing::RecordedRemoval> Reported(const Lines& message) {
    PrepareLists(engine_);
    LineListVar list = ListOf(message);
    console_.Clear();
    removals_.Clear();
    (void)ProcessMessage(engine_, *list, InPlace::kYes, removals_);
    EXPECT_EQ(console_.Text(), "");
    return removals_.Events();
  }

  FilterEngine engine_;
  testing::ConsoleRecorder console_;
  testing::RemovalRecorder removals_;
};

TEST_F(MessagePassTest, WorkedExample) {
  engine_.HardHeaderRules = ListOf({"Subj :"});
  engine_.HardFooterRules = ListOf({"With best regards"});
  engine_.LineRules = ListOf({"Hello, All"});
  engine_.WholeRules = ListOf({"Message was edited"});
  engine_.NamesList = ListOf({"Ivan"});
  engine_.SkipList = ListOf({"1:234/6"});
  const Lines message = {"From : Petr 1:234/5",
                         "Subj : Test",
                         "",
                         "",
                         "Hello, All!",
                         "",
                         "Hi, Ivan!",
                         "This is the text.",
                         "",
                         "",
                         "",
                         "With best regards, Petr.",
                         "Petr",
                         "",
                         "PS. Call me.",
                         "--- Editor 1.0",
                         " * Origin: Station (1:234/5)"};
  EXPECT_EQ(Filter(message), (Lines{"", "This is the text.", "", "PS. Call me."}));
  EXPECT_EQ(console_.Lines(),
            (Lines{
                "Deleted (hh)\"Subj : Test\" cause of \"Subj :\"!",
                "Deleted (hh)\"From : Petr 1:234/5\" cause in hard header!",
                "Deleted (ob) 3 lines cause of \"One blank line\" mode!",
                "Deleted (hf)\"With best regards, Petr.\" cause of \"With best regards\"!",
                "Deleted (hf)\"Petr\" cause in hard footer!",
                "Deleted (hf)\"\" cause in hard footer!",
                "Stopped (hf)\"PS. Call me.\" cause of \"Stop string\"!",
                "Deleted (f)\"Hello, All!\" cause of \"Hello, All\"!",
                "Deleted (nm)\"Hi, Ivan!\" cause of \"Ivan\"!",
                "Deleted (ob) 1 lines cause of \"One blank line\" mode!",
                "Deleted (si)\"--- Editor 1.0\" as a service info!",
                "Deleted (si)\" * Origin: Station (1:234/5)\" as a service info!",
            }));
}

TEST_F(MessagePassTest, HeaderWindowFollowsWhatTheHardHeaderTook) {
  // Pass 1 takes lines 1 to 4; pass 3 then covers the former lines 5 to 12.
  Lines message = Numbered(30);
  message[3] = "Cut here";
  for (const int i : {5, 12, 13})
    message[static_cast<std::size_t>(i - 1)] = "drop " + std::to_string(i);
  engine_.HardHeaderRules = ListOf({"Cut here"});
  engine_.LineRules = ListOf({"drop"});
  const Lines left = Filter(message);
  ASSERT_EQ(left.size(), 24U);
  EXPECT_EQ(left[0], "line 6");
  EXPECT_EQ(left[6], "drop 13");  // beyond the header window (and the footer)
}

TEST_F(MessagePassTest, FooterWindowFollowsWhatTheHardFooterTook) {
  // Pass 2 takes the former lines 25 to 30; pass 4 starts at line 19 of the
  // 24 left, the former line 19.
  Lines message = Numbered(30);
  message[24] = "Bye";
  for (const int i : {18, 19})
    message[static_cast<std::size_t>(i - 1)] = "drop " + std::to_string(i);
  engine_.HardFooterRules = ListOf({"Bye"});
  engine_.LineRules = ListOf({"drop"});
  const Lines left = Filter(message);
  ASSERT_EQ(left.size(), 23U);
  EXPECT_EQ(left[17], "drop 18");
  EXPECT_EQ(left[18], "line 20");
}

TEST_F(MessagePassTest, ShortMessagesAreAllHeaderAndFooter) {
  engine_.LineRules = ListOf({"drop"});
  engine_.MaxHeaderLines = 0;
  engine_.MaxFooterLines = 12;
  // 11 lines: the footer's first line is 0, which means line 1.
  Lines message = Numbered(11);
  message[0] = "drop 1";
  EXPECT_EQ(Filter(message).size(), 10U);
}

TEST_F(MessagePassTest, HeaderWindowClosesWhenTheHeaderPassesTookItAll) {
  engine_.HardHeaderRules = ListOf({"Cut"});
  engine_.LineRules = ListOf({"drop"});
  engine_.MaxHeaderLines = 3;
  engine_.MaxFooterLines = 0;
  // Pass 1 takes exactly 3 lines: pass 3 covers no line.
  EXPECT_EQ(Filter({"a", "b", "Cut", "drop", "x", "y"}), (Lines{"drop", "x", "y"}));
  // Blank lines collapsed below the window do not open it again.
  EXPECT_EQ(Filter({"a", "b", "Cut", "drop", "", "", "", "", "drop"}), (Lines{"drop", "", "drop"}));
}

TEST_F(MessagePassTest, HeaderWindowStaysOnItsLinesWhateverEndsTheMessage) {
  engine_.HardHeaderRules = ListOf({"Subj :"});
  engine_.NamesList = ListOf({"Tom"});
  engine_.MaxFooterLines = 4;
  // The blank lines collapsed at the bottom lie outside the header window:
  // the greeting on line 7 is in it however many of them end the message.
  for (std::size_t blanks = 0; blanks <= 9; ++blanks) {
    Lines message = {"From : Ann", "Subj : Test", "", "", "", "", "Hello Tom,"};
    for (int i = 1; i <= 10; ++i) message.push_back("body " + std::to_string(i));
    message.insert(message.end(), blanks, "");
    const Lines left = Filter(message);
    EXPECT_EQ(std::count(left.begin(), left.end(), "Hello Tom,"), 0) << blanks << " blank lines";
  }
}

TEST_F(MessagePassTest, WindowsShrinkOnlyByTheLinesRemovedInsideThem) {
  engine_.NamesList = ListOf({"Tom"});
  // Without the hard header pass, pass 2 is the first to collapse blank lines.
  engine_.PassFlags = kDefaultFilterFlags & ~kHardHeader;
  // The footer window is lines 6 and 7; the run collapsed above it moves it
  // up with its lines.
  engine_.MaxHeaderLines = 0;
  engine_.MaxFooterLines = 2;
  EXPECT_EQ(Filter({"", "", "", "", "body 1", "body 2", "Tom"}), (Lines{"", "body 1", "body 2"}));
  // The header window is lines 1 to 3; the blank line collapsed on line 3
  // shrinks it, and Tom on line 4 was never in it.
  engine_.MaxHeaderLines = 3;
  engine_.MaxFooterLines = 1;
  EXPECT_EQ(Filter({"a", "", "", "Tom", "b", "c"}), (Lines{"a", "", "Tom", "b", "c"}));
}

TEST_F(MessagePassTest, ControlLinesGoFirstAndCountInNoWindow) {
  engine_.HardHeaderRules = ListOf({" Subj :", "=========="});
  engine_.NamesList = ListOf({"Kostya"});
  engine_.MaxHeaderLines = 8;
  engine_.MaxFooterLines = 4;
  const Lines clean = {"= RU.LINUX.CHAINIK ==========",
                       " From : Denis Chernayev   2:5030/830.57",
                       " To   : Kostya Pakhomov",
                       " Subj : Video",
                       "=============================",
                       "Hi, Kostya!",
                       "",
                       "KP> How?",
                       "",
                       "Like this.",
                       "@Ivan: a line of text, alone",
                       "",
                       "--- GoldED+/W32 1.1.5",
                       " * Origin: Station (2:5030/830.57)"};
  // Kludges of names of no list go in the block of the others.
  const Lines kludges = {"@Posted: 27 Nov 12  01:40:02",
                         "@REPLY: 2:4625/46 4f8dc814",
                         "@MSGID: 2:5030/830.57@fidonet 4f903477",
                         std::string("@Ася  : 319701324"_cp866),
                         "@chrs: CP866 2",
                         "\x01TID: hpt/w32 1.4.0"};
  const Lines tail = {"SEEN-BY: 46/50 50/361", "SEEN-BY: 5001/5001 5004/75",
                      "@PATH: 5030/830 5020/1042", "\x01Via 2:5030/830 @20120419"};
  Lines raw = clean;
  raw.insert(raw.begin() + 5, kludges.begin(), kludges.end());
  raw.insert(raw.end(), tail.begin(), tail.end());

  const Lines left = Filter(clean);
  EXPECT_EQ(left, (Lines{"", "KP> How?", "", "Like this.", "@Ivan: a line of text, alone", ""}));
  Lines logged;
  for (const Lines* control : {&kludges, &tail}) {
    for (const std::string& line : *control) {
      logged.push_back("Deleted (kl)\"" + line + "\" as a control line!");
    }
  }
  const Lines clean_log = console_.Lines();
  logged.insert(logged.end(), clean_log.begin(), clean_log.end());
  EXPECT_EQ(Filter(raw), left);
  EXPECT_EQ(console_.Lines(), logged);

  // Kept, they fill both windows: the greeting, the tearline and the origin
  // line stay.
  engine_.KeepControlLines = true;
  const Lines kept = Filter(raw);
  Lines head = kludges;
  head.push_back("Hi, Kostya!");
  Lines end = {clean[12], clean[13]};
  end.insert(end.end(), tail.begin(), tail.end());
  ASSERT_EQ(kept.size(), raw.size() - 5);
  EXPECT_EQ(Lines(kept.begin(), kept.begin() + 7), head);
  EXPECT_EQ(Lines(kept.end() - 6, kept.end()), end);
}

TEST_F(MessagePassTest, AnOriginLineWithGreaterSignsGoesWithItsTearline) {
  const std::string origin = " * Origin: >>> Sun Mountain BBS <<< (1:104/123)";
  EXPECT_EQ(Filter({"Text.", "--- Editor 1.0", origin}), (Lines{"Text."}));
  EXPECT_EQ(console_.Lines(), (Lines{"Deleted (si)\"--- Editor 1.0\" as a service info!",
                                     "Deleted (si)\"" + origin + "\" as a service info!"}));
}

TEST_F(MessagePassTest, EachRemovalIsReportedWithTheEntryThatCausedIt) {
  engine_.HardHeaderRules = ListOf({"; header", "Subj :"});
  engine_.HardFooterRules = ListOf({"Bye"});
  engine_.LineRules = ListOf({"Hello", "Hi, All"});
  engine_.WholeRules = ListOf({"x", "y", "Page @Num"});
  engine_.NamesList = ListOf({"Petr", "Ivan,Vanya"});
  engine_.PassFlags = kDefaultFilterFlags | kSecondName;
  const Lines message = {
      "@MSGID: 1:2/3 4", "From : Petr", "Subj : Test", "Hi, All!", "",         "",      "Page 2",
      "Hi, Vanya",       "text",        "Bye now",     "Ivan",     "PS. more", "--- Ed"};
  using R = testing::RecordedRemoval;
  using S = RuleSource;
  const std::vector<R> expected = {
      {Removal::kControlLine, "@MSGID: 1:2/3 4", "", S::kNone, 0, 0, 1},
      {Removal::kHardHeaderMatch, "Subj : Test", "Subj :", S::kHardHeaderRules, 2, 0, 1},
      {Removal::kHardHeaderAbove, "From : Petr", "", S::kHardHeaderRules, 2, 0, 1},
      {Removal::kBlankRun, "", "", S::kNone, 0, 0, 1},
      {Removal::kHardFooterMatch, "Bye now", "Bye", S::kHardFooterRules, 1, 0, 1},
      {Removal::kHardFooterBelow, "Ivan", "", S::kHardFooterRules, 1, 0, 1},
      {Removal::kHardFooterStop, "PS. more", "", S::kNone, 0, 0, 0},
      {Removal::kLineRule, "Hi, All!", "Hi, All", S::kLineRules, 2, 0, 1},
      {Removal::kName, "Hi, Vanya", "Vanya", S::kNames, 2, 2, 1},
      {Removal::kServiceInfo, "--- Ed", "", S::kNone, 0, 0, 1},
      {Removal::kLineRule, "Page 2", "Page @Num", S::kWholeRules, 3, 0, 1},
  };
  EXPECT_EQ(Reported(message), expected);
  // The console sink writes each one's removal line.
  EXPECT_EQ(Filter(message), (Lines{"", "text", "PS. more"}));
  Lines written;
  for (const R& r : expected) {
    written.push_back(
        RemovalLogLine({r.kind, r.line, r.cause, r.source, r.entry, r.item, r.count}));
  }
  EXPECT_EQ(console_.Lines(), written);
  // Without kLogDeletions nothing is reported.
  engine_.PassFlags &= ~kLogDeletions;
  EXPECT_TRUE(Reported(message).empty());
}

TEST_F(MessagePassTest, AHardFooterMatchThatIsItsOwnStopLineRemovesNothing) {
  // Folded, the small p is Cyrillic and the rule applies; the stop test
  // does not fold and stops at the matched line, which stays.
  engine_.HardFooterRules = ListOf({"bye"});
  using R = testing::RecordedRemoval;
  EXPECT_EQ(
      Reported({"text", "ps. bye", "x"}),
      (std::vector<R>{
          {Removal::kHardFooterMatch, "ps. bye", "bye", RuleSource::kHardFooterRules, 1, 0, 0},
          {Removal::kHardFooterStop, "ps. bye", "", RuleSource::kNone, 0, 0, 0}}));
  EXPECT_EQ(Filter({"text", "ps. bye", "x"}), (Lines{"text", "ps. bye", "x"}));
}

TEST_F(MessagePassTest, OnlyThePassesOfTheFlagsRun) {
  engine_.HardHeaderRules = ListOf({"Top"});
  engine_.HardFooterRules = ListOf({"Bottom"});
  engine_.PassFlags = kDefaultFilterFlags & ~(kHardHeader | kHardFooter);
  EXPECT_EQ(Filter({"a", "Top", "b", "Bottom", "c"}), (Lines{"a", "Top", "b", "Bottom", "c"}));
  engine_.PassFlags = kDefaultFilterFlags;
  EXPECT_EQ(Filter({"a", "Top", "b", "Bottom", "c"}), (Lines{"b"}));
}

TEST_F(MessagePassTest, ServiceInformationGoesOnlyInTheFooterWindow) {
  engine_.MaxHeaderLines = 2;
  engine_.MaxFooterLines = 2;
  EXPECT_EQ(Filter({"---", "a", "b", "c", "d", "---"}), (Lines{"---", "a", "b", "c", "d"}));
}

TEST_F(MessagePassTest, CopyLeavesTheMessageUnchanged) {
  engine_.WholeRules = ListOf({"drop"});
  PrepareLists(engine_);
  LineListVar message = ListOf({"keep", "drop me", "keep too"});
  const LineListVar copy = ProcessMessage(engine_, *message, InPlace::kNo);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(message->Count(), 3);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->GetLine(2), "keep too");
  EXPECT_EQ(ProcessMessage(engine_, *message, InPlace::kYes), nullptr);
  EXPECT_EQ(message->Count(), 2);
}

TEST_F(MessagePassTest, EngineWithoutListsRemovesOnlyBlankRuns) {
  EXPECT_EQ(Filter({"a", "", "", "b"}), (Lines{"a", "", "b"}));
}

}  // namespace
}  // namespace quillet
