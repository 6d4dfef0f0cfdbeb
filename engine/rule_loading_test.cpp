#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/messenger.h"
#include "ending/error_text.h"
#include "engine/filter_engine.h"
#include "testing/console_recorder.h"
#include "testing/line_lists.h"
#include "testing/privileges.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using testing::LinesOf;

class RecordingMessenger final : public Messenger {
 public:
  RecordingMessenger() : Messenger(false, false) {}
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  Lines errors;
};

class RuleLoadingTest : public ::testing::Test {
 protected:
  // The rule files and the executable share the temporary directory.
  void Load(std::uint32_t mask = kLoadAll) {
    InitEngine(engine_, "", "", &messenger_, dir_.File("jestsift"));
    LoadRules(engine_, mask);
  }

  // A missing file is named as the user knows it, then the fallback name
  // that was looked for too.
  Lines NotFound(std::string_view what, std::string_view file, std::string_view fallback) const {
    return {
        std::string(what) + "\"" + dir_.File(file) + "\" or \"" + dir_.File(fallback) + "\" #-2!",
        "(" + ErrorText(2) + ")"};
  }

  testing::TempDir dir_;
  RecordingMessenger messenger_;
  FilterEngine engine_;
};

TEST_F(RuleLoadingTest, EveryFileIsReadWithUserLinesInFront) {
  dir_.Write("filter.dat", "Data 1\r\n\r\n  Data 3  \r\n");
  dir_.Write("filter.usr", "User 1\r\nUser 2\r\n");
  dir_.Write("filter2.dat", "Whole\r\n");
  dir_.Write("filter31.dat", "Head\r\n");
  dir_.Write("filter32.dat", "Foot\r\n");
  dir_.Write("filter32.usr", "Foot user\r\n");
  dir_.Write("names.dat", "Ivan\r\n");
  dir_.Write("names.usr", "Petr\r\n");
  dir_.Write("macro.dat", "M\r\n");
  dir_.Write("skipdel.dat", "1:2/3\r\n");
  dir_.Write("skipdel.usr", "4:5/6\r\n");
  Load();
  EXPECT_EQ(LinesOf(engine_.LineRules.get()),
            (Lines{"User 1", "User 2", "Data 1", "", "  Data 3  "}));
  EXPECT_EQ(LinesOf(engine_.WholeRules.get()), (Lines{"Whole"}));
  EXPECT_EQ(LinesOf(engine_.HardHeaderRules.get()), (Lines{"Head"}));
  EXPECT_EQ(LinesOf(engine_.HardFooterRules.get()), (Lines{"Foot user", "Foot"}));
  EXPECT_EQ(LinesOf(engine_.NamesList.get()), (Lines{"Petr", "Ivan"}));
  EXPECT_EQ(LinesOf(engine_.SkipList.get()), (Lines{"4:5/6", "1:2/3"}));
  EXPECT_TRUE(messenger_.errors.empty());
  EXPECT_TRUE(engine_.DataRulesLoaded);
  EXPECT_FALSE(engine_.UserRulesLoaded);  // two of the four user files are missing
  EXPECT_TRUE(engine_.NamesLoaded);
  EXPECT_FALSE(engine_.MacrosLoaded);
  EXPECT_TRUE(engine_.SkipListLoaded);
}

TEST_F(RuleLoadingTest, EachEntryKnowsItsFileAndLine) {
  // In UTF-8, the user file's second line holds a character code page 866
  // lacks and is left out, so its third line stands at position 2.
  dir_.Write("filter.usr", "User 1\r\n\xE2\x82\xAC euro\r\nUser \xD0\x96\r\n");
  dir_.Write("filter.dat", "Data 1\r\nData 2\r\n");
  dir_.Write("names.dat", "Ivan\r\n");
  Load();
  ASSERT_EQ(LinesOf(engine_.LineRules.get()).size(), 4u);
  struct Case {
    std::int32_t position;
    bool found;
    RuleFile file;
    std::int32_t line;
  };
  for (const Case& c :
       {Case{1, true, RuleFile::kLineRulesUser, 1}, Case{2, true, RuleFile::kLineRulesUser, 3},
        Case{3, true, RuleFile::kLineRulesData, 1}, Case{4, true, RuleFile::kLineRulesData, 2},
        Case{5, false, RuleFile::kLineRulesData, 0}, Case{0, false, RuleFile::kLineRulesData, 0}}) {
    SCOPED_TRACE(c.position);
    EntryPlace place{RuleFile::kSkipData, 0};
    ASSERT_EQ(engine_.LineRulesOrigins.Locate(c.position, place), c.found);
    if (!c.found) continue;
    EXPECT_EQ(place.file, c.file);
    EXPECT_EQ(place.line, c.line);
  }
  EntryPlace name{RuleFile::kSkipData, 0};
  ASSERT_TRUE(ListOf(engine_, RuleSource::kNames).origins->Locate(1, name));
  EXPECT_EQ(name.file, RuleFile::kNamesData);
  // A list without files names no place.
  EXPECT_FALSE(engine_.HardHeaderOrigins.Locate(1, name));
}

TEST_F(RuleLoadingTest, MissingDataFilesAreReportedUnderTheirFallbackNames) {
  Load();
  Lines expected;
  for (const auto& [file, fallback] :
       {std::pair{"filter.dat", "jestsift.flt"}, std::pair{"filter2.dat", "jestsift.fl2"},
        std::pair{"filter31.dat", "jestsift.f31"}, std::pair{"filter32.dat", "jestsift.f32"}}) {
    for (std::string& line : NotFound("Error reading filter file ", file, fallback)) {
      expected.push_back(line);
    }
  }
  for (std::string& line : NotFound("Error reading names file ", "names.dat", "jestsift.nam")) {
    expected.push_back(line);
  }
  EXPECT_EQ(messenger_.errors, expected);
  // Missing files are no unreadable ones.
  EXPECT_FALSE(engine_.RuleFileUnreadable);
  EXPECT_FALSE(engine_.DataRulesLoaded);
  EXPECT_FALSE(engine_.NamesLoaded);
  // The lists exist, empty, and remove nothing.
  ASSERT_NE(engine_.LineRules, nullptr);
  EXPECT_EQ(engine_.LineRules->Count(), 0);
}

// A file that is there keeps its name, and its failure is its own: here a
// directory stands where the file should be (which stops root too), and,
// for a user who is not root, a file without read permission.
TEST_F(RuleLoadingTest, AFileThatIsThereButCannotBeReadIsReportedAsItself) {
  for (const char* present : {"filter2.dat", "filter31.dat", "filter32.dat", "names.dat"}) {
    dir_.Write(present, "");
  }
  std::filesystem::create_directory(dir_.File("filter.dat"));
  std::filesystem::create_directory(dir_.File("names.usr"));
  std::filesystem::create_directory(dir_.File("macro.usr"));
  std::filesystem::create_directory(dir_.File("skipdel.dat"));
  const bool refused_by_permissions = !testing::RunningAsRoot();
  if (refused_by_permissions) {
    dir_.Write("macro.dat", "M\r\n");
    std::filesystem::permissions(dir_.File("macro.dat"), std::filesystem::perms::none);
  }
  Load();
  // A directory says so; the file without permission is access denied.
  const auto denied = [this](std::string_view what, std::string_view file) {
    const std::string reason =
        std::filesystem::is_directory(dir_.File(file)) ? DirectoryText() : ErrorText(5);
    return Lines{std::string(what) + "\"" + dir_.File(file) + "\" #-5!", "(" + reason + ")"};
  };
  Lines expected = denied("Error reading filter file ", "filter.dat");
  for (std::string& line : denied("Error reading names file ", "names.usr")) {
    expected.push_back(line);
  }
  if (refused_by_permissions) {
    for (std::string& line : denied("Error reading macro file ", "macro.dat")) {
      expected.push_back(line);
    }
  }
  for (std::string& line : denied("Error reading macro file ", "macro.usr")) {
    expected.push_back(line);
  }
  for (std::string& line : denied("Error reading skip file ", "skipdel.dat")) {
    expected.push_back(line);
  }
  EXPECT_EQ(messenger_.errors, expected);
  EXPECT_EQ(engine_.FileName(RuleFile::kLineRulesData), dir_.File("filter.dat"));
  EXPECT_TRUE(engine_.RuleFileUnreadable);
  EXPECT_FALSE(engine_.DataRulesLoaded);
  EXPECT_FALSE(engine_.NamesLoaded);
  EXPECT_FALSE(engine_.MacrosLoaded);
  EXPECT_FALSE(engine_.SkipListLoaded);
}

TEST_F(RuleLoadingTest, FallbackFileIsRead) {
  dir_.Write("jestsift.flt", "From the fallback\r\n");
  Load(kLoadDataRules);
  EXPECT_EQ(LinesOf(engine_.LineRules.get()), (Lines{"From the fallback"}));
  EXPECT_EQ(messenger_.errors.size(), 6U);  // the other three data files
}

TEST_F(RuleLoadingTest, UserNamesWithoutDataNames) {
  dir_.Write("names.usr", "Petr\r\nOleg\r\n");
  Load(kLoadNames);
  EXPECT_EQ(LinesOf(engine_.NamesList.get()), (Lines{"Petr", "Oleg"}));
  EXPECT_EQ(messenger_.errors, NotFound("Error reading names file ", "names.dat", "jestsift.nam"));
  EXPECT_FALSE(engine_.NamesLoaded);
}

TEST_F(RuleLoadingTest, GroupsLoadOnlyWithAllTheirBits) {
  dir_.Write("filter.dat", "Rule\r\n");
  dir_.Write("filter.usr", "User\r\n");
  dir_.Write("names.dat", "Ivan\r\n");
  dir_.Write("skipdel.dat", "x\r\n");
  Load(kLoadDataRules);
  EXPECT_EQ(LinesOf(engine_.LineRules.get()), (Lines{"Rule"}));
  EXPECT_EQ(engine_.NamesList, nullptr);
  EXPECT_EQ(engine_.SkipList, nullptr);
  EXPECT_EQ(messenger_.errors.size(), 6U);  // the three missing data files
  Load(kLoadNames);
  EXPECT_EQ(engine_.LineRules, nullptr);
  EXPECT_EQ(LinesOf(engine_.NamesList.get()), (Lines{"Ivan"}));
  Load(1);
  EXPECT_EQ(engine_.NamesList, nullptr);
  EXPECT_EQ(engine_.LineRules, nullptr);
  EXPECT_EQ(messenger_.errors.size(), 6U);
}

TEST_F(RuleLoadingTest, ReloadingDataReplacesTheLists) {
  dir_.Write("filter.dat", "Rule\r\n");
  dir_.Write("filter.usr", "User\r\n");
  Load();
  LoadRules(engine_, kLoadDataRules);
  EXPECT_EQ(LinesOf(engine_.LineRules.get()), (Lines{"Rule"}));
}

TEST_F(RuleLoadingTest, WithoutMessengerNothingIsReported) {
  InitEngine(engine_, "", "", nullptr, dir_.File("jestsift"));
  LoadAllRules(engine_);
  EXPECT_FALSE(engine_.DataRulesLoaded);
  EXPECT_TRUE(messenger_.errors.empty());
}

TEST_F(RuleLoadingTest, LoadedRulesFilterMessages) {
  dir_.Write("filter2.dat", "\"Message was edited\"\r\n");
  dir_.Write("names.dat", "; comment\r\nIvan,Vanya\r\n");
  Load();
  LineListVar message;
  NewList(message);
  for (const char* line : {"Hi, Ivan!", "text", "Hi, Vanya!", "Message was edited by me"}) {
    message->AddLine(line);
  }
  testing::ConsoleRecorder console;
  (void)ProcessMessage(engine_, *message, InPlace::kYes);
  EXPECT_EQ(LinesOf(message.get()), (Lines{"text", "Hi, Vanya!"}));
  EXPECT_EQ(console.Lines(), (Lines{"Deleted (nm)\"Hi, Ivan!\" cause of \"Ivan\"!",
                                    "Deleted (f)\"Message was edited by me\" cause of "
                                    "\"\"Message was edited\"\"!"}));
}

}  // namespace
}  // namespace quillet
