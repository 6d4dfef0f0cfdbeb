#include "storage/home_seeding.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/file_operations.h"
#include "testing/access_refusal.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class HomeSeedingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("share/quillet/filter.dat", "Hello\r\n");
    dir_.Write("share/quillet/names.dat", "Ivan,Vanya\r\n");
    dir_.Write("share/quillet/messages.txt", "\f\r\nText\r\n");
    dir_.Write("share/quillet/README.md", "# Sample rules\n");
    home_.dir = dir_.File("config/quillet/");
    home_.source = HomeSource::kUserConfig;
    home_.sample_dir = dir_.File("share/quillet/");
  }

  // The names in `path`, sorted.
  static std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir_;
  ProgramHome home_;
};

TEST_F(HomeSeedingTest, NewHomeGetsCopiesOfTheSampleRuleFilesOnly) {
  const HomeMaking making = MakeHome(home_);
  EXPECT_EQ(making.outcome, HomeMade::kMade);
  EXPECT_EQ(making.files_copied, 2);
  EXPECT_EQ(Entries(home_.dir), (std::vector<std::string>{"filter.dat", "names.dat"}));
  EXPECT_EQ(dir_.Read("config/quillet/names.dat"), "Ivan,Vanya\r\n");
  EXPECT_FALSE(fs::is_symlink(home_.dir + "filter.dat"));
  // Nothing is left beside it, and only its user may enter it.
  EXPECT_EQ(Entries(dir_.File("config")), (std::vector<std::string>{"quillet"}));
  EXPECT_EQ(fs::status(home_.dir).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Under a UTF-8 locale the samples are copied as UTF-8 with LF, as the
// user's tools add lines to them; a sample in UTF-8 already keeps its
// characters.
TEST_F(HomeSeedingTest, AHomeInUtf8GetsTheSamplesInUtf8WithLf) {
  dir_.Write("share/quillet/filter.dat", "Привет\r\nHello\r\rЗЫ"_cp866);
  dir_.Write("share/quillet/filter2.dat", "«Уже UTF-8»\r\n");
  const HomeMaking making = MakeHome(home_, SeedForm::kUtf8Lf);
  EXPECT_EQ(making.outcome, HomeMade::kMade);
  EXPECT_EQ(dir_.Read("config/quillet/filter.dat"), "Привет\nHello\n\nЗЫ");
  EXPECT_EQ(dir_.Read("config/quillet/filter2.dat"), "«Уже UTF-8»\n");
  EXPECT_EQ(dir_.Read("config/quillet/names.dat"), "Ivan,Vanya\n");
}

TEST_F(HomeSeedingTest, ExistingHomeIsLeftAlone) {
  dir_.Write("config/quillet/filter.dat", "Mine\r\n");
  const HomeMaking making = MakeHome(home_);
  EXPECT_EQ(making.outcome, HomeMade::kExisted);
  EXPECT_EQ(Entries(home_.dir), (std::vector<std::string>{"filter.dat"}));
  EXPECT_EQ(dir_.Read("config/quillet/filter.dat"), "Mine\r\n");
}

TEST_F(HomeSeedingTest, ProgramThatIsNotInstalledGetsAnEmptyHome) {
  home_.sample_dir.clear();
  const HomeMaking making = MakeHome(home_);
  EXPECT_EQ(making.outcome, HomeMade::kMade);
  EXPECT_EQ(making.files_copied, 0);
  EXPECT_TRUE(Entries(home_.dir).empty());
}

TEST_F(HomeSeedingTest, HomeThatCannotBeMadeIsReportedAndLeavesNothing) {
  dir_.Write("plain", "");
  home_.dir = dir_.File("plain/quillet/");
  const HomeMaking making = MakeHome(home_);
  EXPECT_EQ(making.outcome, HomeMade::kFailed);
  EXPECT_EQ(making.code, 3);
  EXPECT_EQ(making.failed_name, home_.dir);
}

TEST_F(HomeSeedingTest, FailedCopyLeavesNoHalfMadeHome) {
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess unreadable(how, dir_.File("share/quillet/names.dat"),
                                            platform::FileAccess::kRead);
    const HomeMaking making = MakeHome(home_);
    EXPECT_EQ(making.outcome, HomeMade::kFailed);
    EXPECT_EQ(making.code, 5);
    EXPECT_EQ(making.failed_name, home_.dir + "names.dat");
    EXPECT_TRUE(Entries(dir_.File("config")).empty());
  }
}

TEST_F(HomeSeedingTest, TheUsersOwnDirectoryIsNeverMade) {
  struct Case {
    const char* what;
    std::string base;  // $HOME, say
    std::string dir;
    HomeMade outcome;
  };
  const Case cases[] = {
      {"a missing $HOME", dir_.File("nonexistent/x"), dir_.File("nonexistent/x/.config/quillet/"),
       HomeMade::kNoBase},
      {"an existing $HOME without .config", dir_.File("user"), dir_.File("user/.config/quillet/"),
       HomeMade::kMade},
  };
  fs::create_directory(dir_.File("user"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home_.dir = c.dir;
    home_.base = c.base;
    NeverMakeDirectory(c.base);
    EXPECT_EQ(MakeHome(home_).outcome, c.outcome);
    EXPECT_EQ(fs::is_directory(c.dir), c.outcome == HomeMade::kMade);
  }
  // Nor through a file written into the home, nor anything above it.
  MakePath(dir_.File("nonexistent/x/.config/quillet"));
  EXPECT_FALSE(fs::exists(dir_.File("nonexistent")));
}

}  // namespace
}  // namespace quillet
