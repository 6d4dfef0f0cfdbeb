#include "run/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/messenger.h"
#include "storage/file_cache.h"
#include "testing/crlf_lines.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using testing::CrLfText;

class RecordingMessenger : public Messenger {
 public:
  RecordingMessenger() : Messenger(false, false) {}
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { FileCacheStart(); }
  void TearDown() override { FlushFileCache(); }

  std::string Name() const { return dir_.File("jestsift.ini"); }
  // Loads, saves and ends the run as the program does.
  ResultCode Run() {
    const ResultCode loaded = LoadSettings(settings_, Name(), &messenger_);
    EXPECT_EQ(SaveSettings(settings_, messenger_, Name()), 0);
    FlushFileCache();
    FileCacheStart();
    return loaded;
  }

  testing::TempDir dir_;
  Settings settings_;
  RecordingMessenger messenger_;
};

TEST_F(SettingsTest, AFirstRunCreatesTheFileWithEveryKeyAtItsDefault) {
  EXPECT_EQ(Run(), -2);
  EXPECT_EQ(dir_.Read("jestsift.ini"),
            CrLfText({"[Text]", "PS=PS,P.S,P S,ЗЫ,З Ы,З.Ы.,ЗюЫю"_cp866, "", "[Filtering]",
                      "Sensitivity=7", "Max header size=12", "Max footer size=12",
                      "Filtering level=3", "Save second name=No", "Skip blanks=Yes",
                      "Separate blocks=Yes", "Use hard removal=Yes", "Use macros=Yes",
                      "Keep control lines=No", "Content guards=Yes"}));
  EXPECT_THAT(messenger_.errors, IsEmpty());
  EXPECT_THAT(messenger_.warnings, IsEmpty());
}

TEST_F(SettingsTest, HandWrittenValuesAreReadAndWrittenBackInTheProgramsForm) {
  const std::string by_hand = CrLfText({
      "[Filtering]",
      "sensitivity=300",
      "Skip blanks=true",
      "Keep control lines=1",
      "Content guards=0",
      "Max header size=70000",
      "Max footer size=twelve",
      "Filtering level=$10",
      "Use macros=нет"_cp866,
      "[Text]",
      "PS=P.S.",
  });
  dir_.Write("jestsift.ini", by_hand);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(settings_.sensitivity, 300);
  EXPECT_EQ(EngineSensitivity(settings_), 255);
  EXPECT_TRUE(settings_.skip_blanks);
  EXPECT_EQ(settings_.max_header_size, 32767);  // clamped, never wrapped
  EXPECT_EQ(settings_.max_footer_size, 12);     // malformed: the default
  EXPECT_EQ(settings_.filtering_level, 16);
  EXPECT_FALSE(settings_.use_macros);
  EXPECT_TRUE(settings_.keep_control_lines);
  EXPECT_FALSE(settings_.content_guards);
  EXPECT_EQ(settings_.ps_list, "P.S.");

  // Missing keys go in front of the last line of [Filtering], which is
  // followed by another section.
  EXPECT_EQ(dir_.Read("jestsift.ini"),
            CrLfText({"[Filtering]", "sensitivity=300", "Skip blanks=Yes", "Keep control lines=Yes",
                      "Content guards=No", "Max header size=32767", "Max footer size=12",
                      "Filtering level=16", "Save second name=No", "Separate blocks=Yes",
                      "Use hard removal=Yes", "Use macros=No", "[Text]", "PS=P.S."}));
  EXPECT_EQ(dir_.Read("jestsift.~in"), by_hand);
  // What the program uses in place of what the file says is said once.
  EXPECT_THAT(messenger_.warnings,
              ElementsAre("Setting \"Sensitivity=300\" is out of range: 255 is used.",
                          "Setting \"Max header size=70000\" is out of range: 32767 is used."));
}

// The engine takes the nearest sensitivity it can: the loosest value never
// stands for a high one.
TEST_F(SettingsTest, TheEngineGetsTheSensitivityClampedToItsByte) {
  const std::pair<std::int16_t, std::uint8_t> cases[] = {
      {7, 7}, {255, 255}, {256, 255}, {300, 255}, {-1, 0}, {-32768, 0}, {32767, 255}, {0, 0}};
  for (const auto& [sensitivity, engine] : cases) {
    settings_.sensitivity = sensitivity;
    EXPECT_EQ(EngineSensitivity(settings_), engine) << sensitivity;
  }
}

TEST_F(SettingsTest, NumbersAreClampedToSixteenBitsAndWrittenBackClamped) {
  dir_.Write("jestsift.ini", CrLfText({"[Filtering]", "Sensitivity=-32769", "Max header size=65535",
                                       "Max footer size=2147483647", "Filtering level=-70000"}));
  Run();
  EXPECT_EQ(settings_.sensitivity, -32768);
  EXPECT_EQ(settings_.max_header_size, 32767);
  EXPECT_EQ(settings_.max_footer_size, 32767);
  EXPECT_EQ(settings_.filtering_level, -32768);
  EXPECT_THAT(dir_.Read("jestsift.ini"),
              ::testing::HasSubstr(CrLfText({"Sensitivity=-32768", "Max header size=32767",
                                             "Max footer size=32767", "Filtering level=-32768"})));
  EXPECT_THAT(messenger_.warnings,
              ElementsAre("Setting \"Sensitivity=-32769\" is out of range: 0 is used.",
                          "Setting \"Max header size=65535\" is out of range: 32767 is used.",
                          "Setting \"Max footer size=2147483647\" is out of range: 32767 is used.",
                          "Setting \"Filtering level=-70000\" is out of range: -32768 is used."));
}

// The charset of messages that show none is read, never written: a file
// that has it keeps it as it was, one that lacks it gains no such key.
TEST_F(SettingsTest, TheMessageCharsetIsReadAndLeftAsTheFileHasIt) {
  struct Case {
    std::string_view line;
    Charset charset;
    bool warned;
  };
  const Case cases[] = {
      {"Charset=KOI8-R", Charset::kKoi8r, false}, {"charset= utf-8 ", Charset::kUtf8, false},
      {"Charset=IBMPC", Charset::kCp866, false},  {"Charset=", Charset::kCp866, false},
      {"Charset=Latin-1", Charset::kCp866, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string by_hand = CrLfText({"[Text]", c.line, "PS=PS"});
    dir_.Write("jestsift.ini", by_hand);
    settings_ = Settings();
    messenger_.warnings.clear();
    Run();
    EXPECT_EQ(settings_.message_charset, c.charset);
    if (c.warned) {
      EXPECT_THAT(
          messenger_.warnings,
          ElementsAre("Setting \"Charset=Latin-1\" names no charset known: CP866 is used."));
    } else {
      EXPECT_THAT(messenger_.warnings, IsEmpty());
    }
    EXPECT_THAT(dir_.Read("jestsift.ini"), ::testing::StartsWith(by_hand));
  }
}

TEST_F(SettingsTest, AFailedSaveIsShownWithTheTimeAndTheCode) {
  // A regular file stands where the settings file's directory should be.
  // The file is not cached, so every write tries to rewrite it at once.
  dir_.Write("plain", "x");
  const std::string name = dir_.File("plain/jestsift.ini");
  testing::FakeClock clock;
  clock.SetLocal(1999, 3, 5, 9, 5, 7);
  const ResultCode saved = SaveSettings(settings_, messenger_, name);
  EXPECT_EQ(saved, -3);  // the path's directory cannot be made
  EXPECT_THAT(messenger_.errors, ElementsAre("05-03-1999 09:05:06 Error saving ini # -3 !"));
  EXPECT_EQ(dir_.Read("plain"), "x");
}

TEST_F(SettingsTest, AnUnreadableFileKeepsTheDefaultsAndIsNotOverwritten) {
  dir_.Write("jestsift.ini/keep", "data");  // a directory where the file should be
  const ResultCode loaded = LoadSettings(settings_, Name());
  EXPECT_EQ(loaded, -5);  // access denied
  EXPECT_EQ(settings_.sensitivity, 7);
  EXPECT_EQ(settings_.ps_list, kDefaultPsList);
  EXPECT_EQ(SaveSettings(settings_, messenger_, Name()), loaded);
  EXPECT_THAT(messenger_.errors, ElementsAre(::testing::EndsWith(" Error saving ini # " +
                                                                 std::to_string(loaded) + " !")));
  FlushFileCache();
  FileCacheStart();
  EXPECT_EQ(dir_.Read("jestsift.ini/keep"), "data");
}

}  // namespace
}  // namespace quillet
