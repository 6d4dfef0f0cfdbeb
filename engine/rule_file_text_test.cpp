#include "engine/rule_file_text.h"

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
#include "testing/console_recorder.h"
#include "testing/line_lists.h"
#include "testing/sample_files.h"
#include "testing/temp_dir.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using testing::LinesOf;

class WarningMessenger final : public Messenger {
 public:
  WarningMessenger() : Messenger(false, false) {}
  void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }
  Lines warnings;
};

// Rule files in a temporary directory beside the program, in code page 866
// and in UTF-8; the sample rule set and messages.
class RuleFileTextTest : public ::testing::Test {
 protected:
  void Load() {
    InitEngine(engine_, "", "", &messenger_, dir_.File("jestsift"));
    LoadAllRules(engine_);
  }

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

  static std::string Sample(std::string_view name) { return testing::SamplePath(name).string(); }

  // Every message of the sample messages filtered: the removal lines and
  // what survives.
  Lines FilterSamples() {
    LineListVar input;
    EXPECT_EQ(ReadLines(Sample("messages.txt"), input), 0);
    testing::ConsoleRecorder console;
    Lines survivors;
    const std::int32_t count = input->Count();
    for (std::int32_t first = 1; first <= count;) {
      std::int32_t last = first;
      while (last < count && !input->GetLine(last + 1).starts_with('\f')) ++last;
      LineListVar message;
      CopyRange(input.get(), message, first, last);
      (void)ProcessMessage(engine_, *message, InPlace::kYes);
      for (const std::string& line : LinesOf(message.get())) survivors.push_back(line);
      first = last + 1;
    }
    Lines all = console.Lines();
    all.insert(all.end(), survivors.begin(), survivors.end());
    return all;
  }

  testing::TempDir dir_;
  WarningMessenger messenger_;
  FilterEngine engine_;
};

TEST_F(RuleFileTextTest, AUtf8RuleSetFiltersAsItsCp866Copy) {
  PutSampleRules(Charset::kCp866);
  Load();
  const Lines cp866 = FilterSamples();
  const Lines names = LinesOf(engine_.NamesList.get());
  const Lines rules = LinesOf(engine_.LineRules.get());

  PutSampleRules(Charset::kUtf8);
  ASSERT_EQ(DetectCharset(dir_.Read("filter.dat")), Charset::kUtf8);
  Load();
  EXPECT_EQ(LinesOf(engine_.NamesList.get()), names);
  EXPECT_EQ(LinesOf(engine_.LineRules.get()), rules);
  EXPECT_EQ(FilterSamples(), cp866);
  EXPECT_NE(std::count_if(cp866.begin(), cp866.end(),
                          [](const std::string& line) { return line.starts_with("Deleted"); }),
            0);
  EXPECT_TRUE(messenger_.warnings.empty());
}

TEST_F(RuleFileTextTest, AnEntryWithACharacterCp866LacksIsReportedOnceAndLeftOut) {
  dir_.Write("filter.dat", "; «Приветствия»\r\nПривет, All\r\n«Цитата»\r\n\";«x»\"\r\nBye\r\n");
  dir_.Write("names.usr", "; Имена — по одному\r\nZoë\r\nИван,Ваня\r\n");
  // A code page 866 file loses a byte order mark all the same.
  dir_.Write("skipdel.dat", std::string(kByteOrderMark) + std::string("Узел"_cp866) + "\x8F\r\n");
  Load();
  EXPECT_EQ(LinesOf(engine_.LineRules.get()),
            (Lines{"; \x7F" + std::string("Приветствия"_cp866) + "\x7F",
                   std::string("Привет, All"_cp866), "\";\x7Fx\x7F\"", "Bye"}));
  EXPECT_EQ(LinesOf(engine_.NamesList.get()),
            (Lines{"; " + std::string("Имена"_cp866) + " \x7F " + std::string("по одному"_cp866),
                   std::string("Иван,Ваня"_cp866)}));
  EXPECT_EQ(LinesOf(engine_.SkipList.get()), (Lines{std::string("Узел"_cp866) + "\x8F"}));
  EXPECT_EQ(messenger_.warnings, (Lines{"Entry left out: \"" + dir_.File("filter.dat") +
                                            "\" line 3 holds a character not in code page 866!",
                                        "Entry left out: \"" + dir_.File("names.usr") +
                                            "\" line 2 holds a character not in code page 866!"}));
}

}  // namespace
}  // namespace quillet
