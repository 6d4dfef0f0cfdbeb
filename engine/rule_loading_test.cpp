#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/messenger.h"
#include "engine/filter_engine.h"
#include "storage/file_charset.h"
#include "storage/text_file.h"
#include "support/charset_convert.h"
#include "support/cp866_literal.h"
#include "support/error_text.h"
#include "testing/console_recorder.h"
#include "testing/program_runner.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

class RecordingMessenger final : public Messenger {
 public:
  RecordingMessenger() : Messenger(false, false) {}
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }
  Lines errors;
  Lines warnings;
};

class RuleLoadingTest : public ::testing::Test {
 protected:
  // The rule files and the executable share the temporary directory.
  void Load(std::uint32_t mask = kLoadAll) {
    InitEngine(engine_, "", "", &messenger_, dir_.File("jestsift"));
    LoadRules(engine_, mask);
  }

  static Lines Content(const LineListVar& list) {
    Lines lines;
    if (list == nullptr) return lines;
    for (std::int32_t i = 1; i <= list->Count(); ++i) lines.emplace_back(list->GetLine(i));
    return lines;
  }

  Lines NotFound(std::string_view what, std::string_view file) const {
    return {std::string(what) + "\"" + dir_.File(file) + "\" #-2!", "(" + ErrorText(2) + ")"};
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
  EXPECT_EQ(Content(engine_.LineRules), (Lines{"User 1", "User 2", "Data 1", "", "  Data 3  "}));
  EXPECT_EQ(Content(engine_.WholeRules), (Lines{"Whole"}));
  EXPECT_EQ(Content(engine_.HardHeaderRules), (Lines{"Head"}));
  EXPECT_EQ(Content(engine_.HardFooterRules), (Lines{"Foot user", "Foot"}));
  EXPECT_EQ(Content(engine_.NamesList), (Lines{"Petr", "Ivan"}));
  EXPECT_EQ(Content(engine_.MacroList), (Lines{"M"}));
  EXPECT_EQ(Content(engine_.SkipList), (Lines{"4:5/6", "1:2/3"}));
  EXPECT_TRUE(messenger_.errors.empty());
  EXPECT_TRUE(engine_.DataRulesLoaded);
  EXPECT_FALSE(engine_.UserRulesLoaded);  // two of the four user files are missing
  EXPECT_TRUE(engine_.NamesLoaded);
  EXPECT_FALSE(engine_.MacrosLoaded);
  EXPECT_TRUE(engine_.SkipListLoaded);
}

TEST_F(RuleLoadingTest, MissingDataFilesAreReportedUnderTheirFallbackNames) {
  Load();
  Lines expected;
  for (const char* file : {"jestsift.flt", "jestsift.fl2", "jestsift.f31", "jestsift.f32"}) {
    for (std::string& line : NotFound("Error reading filter file ", file)) {
      expected.push_back(line);
    }
  }
  for (std::string& line : NotFound("Error reading names file ", "jestsift.nam")) {
    expected.push_back(line);
  }
  EXPECT_EQ(messenger_.errors, expected);
  EXPECT_FALSE(engine_.DataRulesLoaded);
  EXPECT_FALSE(engine_.NamesLoaded);
  // The lists exist, empty, and remove nothing.
  ASSERT_NE(engine_.LineRules, nullptr);
  EXPECT_EQ(engine_.LineRules->Count(), 0);
}

TEST_F(RuleLoadingTest, FallbackFileIsRead) {
  dir_.Write("jestsift.flt", "From the fallback\r\n");
  Load(kLoadDataRules);
  EXPECT_EQ(Content(engine_.LineRules), (Lines{"From the fallback"}));
  EXPECT_EQ(messenger_.errors.size(), 6U);  // the other three data files
}

TEST_F(RuleLoadingTest, UserNamesWithoutDataNames) {
  dir_.Write("names.usr", "Petr\r\nOleg\r\n");
  Load(kLoadNames);
  EXPECT_EQ(Content(engine_.NamesList), (Lines{"Petr", "Oleg"}));
  EXPECT_EQ(messenger_.errors, NotFound("Error reading names file ", "jestsift.nam"));
  EXPECT_FALSE(engine_.NamesLoaded);
}

TEST_F(RuleLoadingTest, GroupsLoadOnlyWithAllTheirBits) {
  dir_.Write("filter.dat", "Rule\r\n");
  dir_.Write("filter.usr", "User\r\n");
  dir_.Write("names.dat", "Ivan\r\n");
  dir_.Write("skipdel.dat", "x\r\n");
  Load(kLoadDataRules);
  EXPECT_EQ(Content(engine_.LineRules), (Lines{"Rule"}));
  EXPECT_EQ(engine_.NamesList, nullptr);
  EXPECT_EQ(engine_.SkipList, nullptr);
  EXPECT_EQ(messenger_.errors.size(), 6U);  // the three missing data files
  Load(kLoadNames);
  EXPECT_EQ(engine_.LineRules, nullptr);
  EXPECT_EQ(Content(engine_.NamesList), (Lines{"Ivan"}));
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
  EXPECT_EQ(Content(engine_.LineRules), (Lines{"Rule"}));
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
  EXPECT_EQ(Content(message), (Lines{"text", "Hi, Vanya!"}));
  EXPECT_EQ(console.Lines(), (Lines{"Deleted (nm)\"Hi, Ivan!\" cause of \"Ivan\"!",
                                    "Deleted (f)\"Message was edited by me\" cause of "
                                    "\"\"Message was edited\"\"!"}));
}

// The sample rule set and messages, in code page 866 and in UTF-8.
class RuleCharsetTest : public RuleLoadingTest {
 protected:
  static constexpr const char* kRuleFiles[] = {"names.dat",    "filter.dat",   "filter2.dat",
                                               "filter31.dat", "filter32.dat", "skipdel.dat"};

  void PutSampleRules(Charset charset) {
    for (const char* name : kRuleFiles) {
      std::ifstream file(Sample(name), std::ios::binary);
      const std::string cp866((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      ASSERT_FALSE(cp866.empty()) << Sample(name);
      std::string bytes;
      // One file begins with a byte order mark, as some editors write it.
      if (charset == Charset::kUtf8 && std::string_view(name) == "filter.dat") {
        bytes = kByteOrderMark;
      }
      AppendFromCp866(cp866, charset, bytes);
      dir_.Write(name, bytes);
    }
  }

  static std::string Sample(std::string_view name) {
    return testing::SourceDir() + "/examples/" + std::string(name);
  }

  // Every message of the sample messages filtered: the removal lines and
  // what survives.
  Lines FilterSamples() {
    LineListVar input;
    EXPECT_EQ(ReadLines(Sample("messages.txt"), input, kOpenRead), 0);
    testing::ConsoleRecorder console;
    Lines survivors;
    const std::int32_t count = input->Count();
    for (std::int32_t first = 1; first <= count;) {
      std::int32_t last = first;
      while (last < count && !input->GetLine(last + 1).starts_with('\f')) ++last;
      LineListVar message;
      CopyRange(input.get(), message, first, last);
      (void)ProcessMessage(engine_, *message, InPlace::kYes);
      for (const std::string& line : Content(message)) survivors.push_back(line);
      first = last + 1;
    }
    Lines all = console.Lines();
    all.insert(all.end(), survivors.begin(), survivors.end());
    return all;
  }
};

TEST_F(RuleCharsetTest, AUtf8RuleSetFiltersAsItsCp866Copy) {
  PutSampleRules(Charset::kCp866);
  Load();
  const Lines cp866 = FilterSamples();
  const Lines names = Content(engine_.NamesList);
  const Lines rules = Content(engine_.LineRules);

  PutSampleRules(Charset::kUtf8);
  ASSERT_EQ(DetectCharset(dir_.Read("filter.dat")), Charset::kUtf8);
  Load();
  EXPECT_EQ(Content(engine_.NamesList), names);
  EXPECT_EQ(Content(engine_.LineRules), rules);
  EXPECT_EQ(FilterSamples(), cp866);
  EXPECT_NE(std::count_if(cp866.begin(), cp866.end(),
                          [](const std::string& line) { return line.starts_with("Deleted"); }),
            0);
  EXPECT_TRUE(messenger_.warnings.empty());
}

TEST_F(RuleCharsetTest, AnEntryWithACharacterCp866LacksIsReportedOnceAndLeftOut) {
  dir_.Write("filter.dat", "; «Приветствия»\r\nПривет, All\r\n«Цитата»\r\n\";«x»\"\r\nBye\r\n");
  dir_.Write("names.usr", "; Имена — по одному\r\nZoë\r\nИван,Ваня\r\n");
  // A code page 866 file loses a byte order mark all the same.
  dir_.Write("skipdel.dat", std::string(kByteOrderMark) + std::string("Узел"_cp866) + "\x8F\r\n");
  Load();
  EXPECT_EQ(Content(engine_.LineRules),
            (Lines{"; \x7F" + std::string("Приветствия"_cp866) + "\x7F",
                   std::string("Привет, All"_cp866), "\";\x7Fx\x7F\"", "Bye"}));
  EXPECT_EQ(Content(engine_.NamesList),
            (Lines{"; " + std::string("Имена"_cp866) + " \x7F " + std::string("по одному"_cp866),
                   std::string("Иван,Ваня"_cp866)}));
  EXPECT_EQ(Content(engine_.SkipList), (Lines{std::string("Узел"_cp866) + "\x8F"}));
  EXPECT_EQ(messenger_.warnings, (Lines{"Entry left out: \"" + dir_.File("filter.dat") +
                                            "\" line 3 holds a character not in code page 866!",
                                        "Entry left out: \"" + dir_.File("names.usr") +
                                            "\" line 2 holds a character not in code page 866!"}));
}

}  // namespace
}  // namespace quillet
