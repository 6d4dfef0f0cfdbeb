#include "storage/program_home.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console_seam/console_writer.h"
#include "testing/access_refusal.h"
#include "testing/console_recorder.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

TEST(ProgramHomeTest, HomeIsOptionThenVariableThenUserConfigWhenInstalledThenProgramDir) {
  struct Case {
    const char* option;
    const char* environment;
    const char* user_config;
    const char* sample_dir;
    std::string dir;
    HomeSource source;
  };
  const Case cases[] = {
      {"/rules", "/env", "/home/ann/.config", "/usr/share/quillet/", "/rules/",
       HomeSource::kOption},
      {"rules/../my", "/env", "", "", "/home/fido/my/", HomeSource::kOption},
      {"", "/env/./home//", "/home/ann/.config", "/usr/share/quillet/", "/env/home/",
       HomeSource::kEnvironment},
      {"", "../env", "", "", "/home/env/", HomeSource::kEnvironment},
      // On POSIX a backslash and a colon are characters of a name, and two
      // slashes are one.
      {"mail\\in", "", "", "", "/home/fido/mail\\in/", HomeSource::kOption},
      {"X:", "", "", "", "/home/fido/X:/", HomeSource::kOption},
      {"//srv/fido", "", "", "", "/srv/fido/", HomeSource::kOption},
      {"", "", "/home/ann/.config", "/usr/share/quillet/", "/home/ann/.config/quillet/",
       HomeSource::kUserConfig},
      {"", "", "/home/ann/.config/", "/usr/share/quillet/", "/home/ann/.config/quillet/",
       HomeSource::kUserConfig},
      // Installed, but the user has no home directory.
      {"", "", "", "/usr/share/quillet/", "/usr/bin/", HomeSource::kProgramDir},
      // Not installed: a portable copy or the build directory.
      {"", "", "/home/ann/.config", "", "/usr/bin/", HomeSource::kProgramDir},
  };
  for (const Case& c : cases) {
    HomeInputs inputs;
    inputs.option = c.option;
    inputs.environment = c.environment;
    inputs.user_config = c.user_config;
    inputs.sample_dir = c.sample_dir;
    inputs.program_dir = "/usr/bin/";
    inputs.current_dir = "/home/fido/";
    const ProgramHome home = ChooseHome(inputs);
    EXPECT_EQ(home.dir, c.dir) << c.option << " | " << c.environment << " | " << c.user_config;
    EXPECT_EQ(home.source, c.source) << c.dir;
    EXPECT_EQ(home.sample_dir, c.sample_dir) << c.dir;
  }
}

TEST(ProgramHomeTest, AFolderWithoutTheProgramsFilesSendsTheHomeToTheUsersAppData) {
  // Windows: an unpacked program keeps its files beside itself; a copy
  // whose folder holds neither settings nor rules uses %APPDATA%\Quillet.
  struct Case {
    const char* option;
    const char* user_config;
    bool holds_files;
    bool user_folder_holds_rules;
    std::string dir;
    HomeSource source;
    std::string looked_in;
  };
  const std::string app_data = "C:/Users/ann/AppData/Roaming/Quillet/";
  const Case cases[] = {
      {"", "C:/Users/ann/AppData/Roaming", false, true, app_data, HomeSource::kUserFolder, ""},
      // A lone copy, and no rules in the application data either: its own
      // folder, which it says it looked beyond.
      {"", "C:/Users/ann/AppData/Roaming", false, false, "C:/Tools/", HomeSource::kProgramDir,
       app_data},
      {"", "C:/Users/ann/AppData/Roaming", true, true, "C:/Tools/", HomeSource::kProgramDir, ""},
      {"", "", false, false, "C:/Tools/", HomeSource::kProgramDir, ""},
      {"D:\\Mail\\rules\\..\\home", "C:/Users/ann", false, true, "D:/Mail/home/",
       HomeSource::kOption, ""},
      {"d:", "C:/Users/ann", false, true, "d:/", HomeSource::kOption, ""},
      {"\\\\server\\fido\\quillet", "C:/Users/ann", false, true, "//server/fido/quillet/",
       HomeSource::kOption, ""},
      {"\\fido", "C:/Users/ann", false, true, "/fido/", HomeSource::kOption, ""},
      {"rules\\mine", "C:/Users/ann", false, true, "E:/Echo/rules/mine/", HomeSource::kOption, ""},
  };
  for (const Case& c : cases) {
    HomeInputs inputs;
    inputs.option = c.option;
    inputs.user_config = c.user_config;
    inputs.program_dir = "C:/Tools/";
    inputs.current_dir = "E:/Echo/";
    inputs.convention = platform::HomeConvention::kOwnFolder;
    inputs.program_dir_holds_files = c.holds_files;
    inputs.user_folder_holds_rules = c.user_folder_holds_rules;
    const ProgramHome home = ChooseHome(inputs);
    EXPECT_EQ(home.dir, c.dir) << c.option << " | " << c.user_config << " | " << c.holds_files;
    EXPECT_EQ(home.source, c.source) << c.dir;
    EXPECT_EQ(home.looked_in, c.looked_in) << c.dir;
  }
  // The installed layout of POSIX means nothing to this convention.
  HomeInputs inputs;
  inputs.user_config = "C:/Users/ann/AppData/Roaming";
  inputs.sample_dir = "C:/share/quillet/";
  inputs.program_dir = "C:/bin/";
  inputs.convention = platform::HomeConvention::kOwnFolder;
  inputs.program_dir_holds_files = true;
  EXPECT_EQ(ChooseHome(inputs).dir, "C:/bin/");
}

TEST(ProgramHomeTest, InstalledWhenTheSampleSetLiesBesideTheBinDirectory) {
  testing::TempDir dir;
  fs::create_directories(dir.File("usr/bin"));
  fs::create_directories(dir.File("usr/share/quillet"));
  fs::create_directories(dir.File("usr/sbin"));
  fs::create_directories(dir.File("opt/bin"));
  fs::create_directories(dir.File("share/quillet"));
  EXPECT_EQ(InstalledSampleDir(dir.File("usr/bin/")), dir.File("usr/share/quillet/"));
  EXPECT_EQ(InstalledSampleDir(dir.File("usr/sbin/")), "");  // not a bin directory
  EXPECT_EQ(InstalledSampleDir(dir.File("opt/bin/")), "");   // no sample set beside it
  EXPECT_EQ(InstalledSampleDir(dir.File("usr/")), "");       // a sample set, but not from bin/
  EXPECT_EQ(InstalledSampleDir(""), "");
}

TEST(ProgramHomeTest, MapFileBesideTheProgramElseInTheInstalledLibraryDirectory) {
  testing::TempDir dir;
  dir.Write("usr/bin/jestsift", "");
  dir.Write("usr/lib/quillet/jestsift.map", "installed");
  EXPECT_EQ(MapFileName(dir.File("usr/bin/jestsift")), dir.File("usr/lib/quillet/jestsift.map"));
  dir.Write("usr/bin/jestsift.map", "beside");
  EXPECT_EQ(MapFileName(dir.File("usr/bin/jestsift")), dir.File("usr/bin/jestsift.map"));
  // Neither: the name beside the program, which the look-up reports as missing.
  dir.Write("build/jestsift", "");
  EXPECT_EQ(MapFileName(dir.File("build/jestsift")), dir.File("build/jestsift.map"));
}

class HomeWriteFailureTest : public ::testing::Test {
 protected:
  void UseHome(const std::string& dir) {
    ProgramHome home;
    home.dir = dir;
    UseProgramHome(home);
  }
  void TearDown() override { SetProgramHome(""); }

  int Reports() const {
    int count = 0;
    for (const std::string& line : console_.Lines()) {
      if (line.starts_with("Cannot write into the home ")) ++count;
    }
    return count;
  }

  testing::TempDir dir_;
  testing::ConsoleRecorder console_;
};

TEST_F(HomeWriteFailureTest, FullDiskOfTheHomeIsReportedOnceForTheRun) {
  UseHome(dir_.path());
  EXPECT_TRUE(HomeWriteFailed(dir_.File("jestsift.log"), 101));
  EXPECT_TRUE(HomeWriteFailed(dir_.File("jestsift.ini"), -101));
  ASSERT_EQ(console_.Lines().size(), 1U) << console_.Text();
  EXPECT_TRUE(console_.Lines()[0].starts_with("Cannot write into the home " + dir_.path() + " ("))
      << console_.Text();
  EXPECT_TRUE(console_.Lines()[0].ends_with("): the settings and logs of this run are not saved."));
}

TEST_F(HomeWriteFailureTest, OtherFailuresAreLeftToTheCaller) {
  UseHome(dir_.path());
  // A home that can be written: the file itself is at fault.
  EXPECT_FALSE(HomeWriteFailed(dir_.File("jestsift.log"), 5));
  // A file outside the home.
  EXPECT_FALSE(HomeWriteFailed(dir_.File("elsewhere/out.txt"), 101));
  EXPECT_EQ(console_.Text(), "");
}

TEST_F(HomeWriteFailureTest, HomeThatCannotExistIsTheHomesFailure) {
  dir_.Write("plain", "");
  const std::string beneath_file = dir_.File("plain/home/");
  UseHome(beneath_file);
  EXPECT_TRUE(HomeWriteFailed(beneath_file + "jestsift.ini", 3));
  EXPECT_EQ(Reports(), 1);
}

TEST_F(HomeWriteFailureTest, HomeThatRefusesWritingIsTheHomesFailure) {
  fs::create_directories(dir_.File("locked"));
  UseHome(dir_.File("locked/"));
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess read_only(how, dir_.File("locked/"),
                                           platform::FileAccess::kChange);
    EXPECT_TRUE(HomeWriteFailed(dir_.File("locked/jestsift.log"), 5));
  }
  // A home that can be written again: the file itself was at fault.
  EXPECT_FALSE(HomeWriteFailed(dir_.File("locked/jestsift.log"), 5));
  EXPECT_EQ(Reports(), 1);  // once for the run
}

TEST_F(HomeWriteFailureTest, DescriptionNamesTheHomeAndWhy) {
  ProgramHome home;
  home.dir = "/home/ann/.config/quillet/";
  home.source = HomeSource::kUserConfig;
  UseProgramHome(home);
  EXPECT_EQ(HomeDescription(NameShownIn::kHostText),
            "Home: /home/ann/.config/quillet/ (the user's, as the program is installed)");
  home.source = HomeSource::kOption;
  UseProgramHome(home);
  EXPECT_EQ(HomeDescription(NameShownIn::kHostText),
            "Home: /home/ann/.config/quillet/ (given with --home)");
  home.dir = "C:/Users/ann/AppData/Roaming/Quillet/";
  home.source = HomeSource::kUserFolder;
  UseProgramHome(home);
  EXPECT_EQ(HomeDescription(NameShownIn::kHostText),
            "Home: C:/Users/ann/AppData/Roaming/Quillet/ (the user's, as the program's folder "
            "holds no settings or rules)");
}

TEST_F(HomeWriteFailureTest, DescriptionShowsTheHomesNameInTheFormOfItsText) {
  ProgramHome home;
  home.dir = "/home/\xD0\xB0\xD0\xBD\xD1\x8F\n/";  // "аня" and a newline
  home.source = HomeSource::kOption;
  UseProgramHome(home);
  EXPECT_EQ(HomeDescription(NameShownIn::kHostText),
            "Home: /home/\xD0\xB0\xD0\xBD\xD1\x8F^J/ (given with --home)");
  EXPECT_EQ(HomeDescription(NameShownIn::kConsoleText),
            "Home: /home/" + std::string("аня"_cp866) + "^J/ (given with --home)");
}

}  // namespace
}  // namespace quillet
