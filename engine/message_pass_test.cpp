#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/filter_engine.h"
#include "testing/console_recorder.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

class MessagePassTest : public ::testing::Test {
 protected:
  MessagePassTest() { SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags); }

  static void Fill(LineListVar& list, const Lines& lines) {
    NewList(list);
    for (const std::string& line : lines) list->AddLine(line);
  }

  static Lines Numbered(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }

  Lines Filter(const Lines& message) {
    PrepareLists(engine_);
    LineListVar list;
    Fill(list, message);
    console_.Clear();
    (void)ProcessMessage(engine_, *list, InPlace::kYes);
    Lines left;
    for (std::int32_t i = 1; i <= list->Count(); ++i) left.emplace_back(list->GetLine(i));
    return left;
  }

  FilterEngine engine_;
  testing::ConsoleRecorder console_;
};

TEST_F(MessagePassTest, WorkedExample) {
  Fill(engine_.HardHeaderRules, {"Subj :"});
  Fill(engine_.HardFooterRules, {"With best regards"});
  Fill(engine_.LineRules, {"Hello, All"});
  Fill(engine_.WholeRules, {"Message was edited"});
  Fill(engine_.NamesList, {"Ivan"});
  Fill(engine_.SkipList, {"1:234/6"});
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
  Fill(engine_.HardHeaderRules, {"Cut here"});
  Fill(engine_.LineRules, {"drop"});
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
  Fill(engine_.HardFooterRules, {"Bye"});
  Fill(engine_.LineRules, {"drop"});
  const Lines left = Filter(message);
  ASSERT_EQ(left.size(), 23U);
  EXPECT_EQ(left[17], "drop 18");
  EXPECT_EQ(left[18], "line 20");
}

TEST_F(MessagePassTest, ShortMessagesAreAllHeaderAndFooter) {
  Fill(engine_.LineRules, {"drop"});
  engine_.MaxHeaderLines = 0;
  engine_.MaxFooterLines = 12;
  // 11 lines: the footer's first line is 0, which means line 1.
  Lines message = Numbered(11);
  message[0] = "drop 1";
  EXPECT_EQ(Filter(message).size(), 10U);
}

TEST_F(MessagePassTest, HeaderWindowClosesWhenTheHeaderPassesTookItAll) {
  Fill(engine_.HardHeaderRules, {"Cut"});
  Fill(engine_.LineRules, {"drop"});
  engine_.MaxHeaderLines = 3;
  engine_.MaxFooterLines = 0;
  // Pass 1 takes exactly 3 lines: pass 3 covers no line.
  EXPECT_EQ(Filter({"a", "b", "Cut", "drop", "x", "y"}), (Lines{"drop", "x", "y"}));
  // It takes more than 3 (blank-line collapsing counts): pass 3 covers all.
  EXPECT_EQ(Filter({"a", "b", "Cut", "drop", "", "", "", "", "drop"}), (Lines{""}));
}

TEST_F(MessagePassTest, OnlyThePassesOfTheFlagsRun) {
  Fill(engine_.HardHeaderRules, {"Top"});
  Fill(engine_.HardFooterRules, {"Bottom"});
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
  Fill(engine_.WholeRules, {"drop"});
  PrepareLists(engine_);
  LineListVar message;
  Fill(message, {"keep", "drop me", "keep too"});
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
