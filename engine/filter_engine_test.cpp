#include "engine/filter_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace quillet {
namespace {

class FilterEngineTest : public ::testing::Test {
 protected:
  // The executable stands in a directory of the temporary directory.
  std::string Program() const { return dir_.File("tools/jestsift"); }
  std::string Tools() const { return dir_.File("tools/"); }

  void Init(std::string_view data_dir, std::string_view user_dir = "") {
    InitEngine(engine_, data_dir, user_dir, nullptr, Program());
  }

  testing::TempDir dir_;
  FilterEngine engine_;
};

TEST_F(FilterEngineTest, DefaultsAndAbsentLists) {
  engine_.NamesLoaded = true;
  NewList(engine_.LineRules);
  Init("");
  EXPECT_FALSE(engine_.NamesLoaded);
  EXPECT_EQ(engine_.LineRules, nullptr);
  EXPECT_EQ(engine_.MaxHeaderLines, 18);
  EXPECT_EQ(engine_.MaxFooterLines, 21);
  EXPECT_EQ(engine_.Sensitivity, 7);
  EXPECT_EQ(engine_.PsList, kDefaultPsList);
  EXPECT_EQ(engine_.PassFlags, 1279U);
}

TEST_F(FilterEngineTest, DirectoriesAreResolved) {
  struct Case {
    std::string data, user;
    std::string data_dir, user_dir;
  };
  const std::string absolute = dir_.File("rules");
  const Case cases[] = {
      {"", "", Tools(), Tools()},
      {"rules", "", Tools() + "rules/", Tools() + "rules/"},
      {"  rules/  ", "", Tools() + "rules/", Tools() + "rules/"},
      {"C:RULES", "", "C:RULES/", "C:RULES/"},
      {absolute, "", absolute + "/", absolute + "/"},
      {"\\RULES", "", "\\RULES/", "\\RULES/"},
      {"", "mine", Tools(), "mine/"},  // a user directory is not taken beside the program
  };
  for (const Case& c : cases) {
    Init(c.data, c.user);
    EXPECT_EQ(engine_.DataDir, c.data_dir) << c.data;
    EXPECT_EQ(engine_.UserDir, c.user_dir) << c.data << " / " << c.user;
  }
}

TEST_F(FilterEngineTest, MissingFilesFallBackBesideTheProgram) {
  dir_.Write("tools/rules/names.dat", "Ivan\r\n");
  dir_.Write("tools/rules/filter32.usr", "x\r\n");
  Init("rules");
  struct Case {
    RuleFile file;
    std::string name;
  };
  const Case cases[] = {
      {RuleFile::kNamesData, Tools() + "rules/names.dat"},
      {RuleFile::kHardFooterUser, Tools() + "rules/filter32.usr"},
      {RuleFile::kNamesUser, Tools() + "jestsift.nmu"},
      {RuleFile::kMacroData, Tools() + "jestsift.mcr"},
      {RuleFile::kMacroUser, Tools() + "jestsift.mcu"},
      {RuleFile::kLineRulesData, Tools() + "jestsift.flt"},
      {RuleFile::kWholeRulesData, Tools() + "jestsift.fl2"},
      {RuleFile::kLineRulesUser, Tools() + "jestsift.fus"},
      {RuleFile::kWholeRulesUser, Tools() + "jestsift.fu2"},
      {RuleFile::kHardHeaderData, Tools() + "jestsift.f31"},
      {RuleFile::kHardFooterData, Tools() + "jestsift.f32"},
      {RuleFile::kHardHeaderUser, Tools() + "jestsift.u31"},
      {RuleFile::kSkipData, Tools() + "jestsift.sdl"},
      {RuleFile::kSkipUser, Tools() + "jestsift.sdu"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine_.FileName(c.file), c.name);
}

TEST_F(FilterEngineTest, SetLimitsStoresWhatItIsGiven) {
  Init("");
  SetLimits(engine_, -3, 0, 255, "", 0xFFFFFFFF);
  EXPECT_EQ(engine_.MaxHeaderLines, -3);
  EXPECT_EQ(engine_.MaxFooterLines, 0);
  EXPECT_EQ(engine_.Sensitivity, 255);
  EXPECT_EQ(engine_.PsList, "");
  EXPECT_EQ(engine_.PassFlags, 0xFFFFFFFFU);
}

TEST_F(FilterEngineTest, ReleaseDisposesEveryList) {
  Init("");
  LoadAllRules(engine_);
  ASSERT_NE(engine_.LineRules, nullptr);
  ASSERT_NE(engine_.PreparedLineRules, nullptr);
  ReleaseEngine(engine_);
  EXPECT_EQ(engine_.LineRules, nullptr);
  EXPECT_EQ(engine_.PreparedLineRules, nullptr);
  EXPECT_EQ(engine_.PreparedNames, nullptr);
  ReleaseEngine(engine_);  // a second release does nothing
}

}  // namespace
}  // namespace quillet
