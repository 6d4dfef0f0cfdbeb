#include "platform/file_identity.h"

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileIdentityTest, NamesOfOneFileAreTheSameFileAndOthersAreNot) {
  testing::TempDir dir;
  dir.Write("file.txt", "x");
  dir.Write("other.txt", "x");
  fs::create_directories(dir.File("sub"));
  fs::create_hard_link(dir.File("file.txt"), dir.File("sub/hard.txt"));
  fs::create_symlink("../file.txt", dir.File("sub/soft.txt"));
  fs::create_symlink("missing.txt", dir.File("dangling.txt"));
  fs::create_symlink("dangling.txt", dir.File("dangling2.txt"));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"file.txt", "file.txt", true},
      {"file.txt", "sub/../file.txt", true},
      {"file.txt", "sub/hard.txt", true},
      {"file.txt", "sub/soft.txt", true},
      {"file.txt", "other.txt", false},
      // Names that lead to no file yet: the paths they would be made at.
      {"missing.txt", "sub/../missing.txt", true},
      {"missing.txt", "dangling2.txt", true},
      {"missing.txt", "other-missing.txt", false},
      // A missing directory is made on the way to an existing file.
      {"file.txt", "new/../file.txt", true},
      // Directories are never the same file.
      {"sub", "sub", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(IdentifyFile(dir.File(c.a)), IdentifyFile(dir.File(c.b))), c.same)
        << c.a << " and " << c.b;
  }
  EXPECT_FALSE(SameFile(IdentifyFile(""), IdentifyFile("")));
}

TEST(FileIdentityTest, EveryNameOfAnEntryGivesItsOneRealPath) {
  testing::TempDir dir;
  dir.Write("Sub/File.txt", "x");
  const std::string file = RealPath(dir.File("Sub/File.txt"));
  const std::string folder = RealPath(dir.File("Sub"));
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::path(file).is_absolute()) << file;
  EXPECT_EQ(fs::path(file).filename(), "File.txt");
  for (const char* name : {"Sub/../Sub/File.txt", "Sub/./File.txt", "Sub//File.txt"}) {
    EXPECT_EQ(RealPath(dir.File(name)), file) << name;
  }
  for (const char* name : {"Sub/", "Sub/.", "Sub/../Sub"}) {
    EXPECT_EQ(RealPath(dir.File(name)), folder) << name;
  }
  // Where names ignore letter case, the entry's own case.
  if (fs::exists(dir.File("sub/FILE.TXT"))) {
    EXPECT_EQ(RealPath(dir.File("sub/FILE.TXT")), file);
  }
  EXPECT_EQ(RealPath(dir.File("missing.txt")), "");
  EXPECT_EQ(RealPath(dir.File("missing/File.txt")), "");
  EXPECT_EQ(RealPath(""), "");
}

TEST(FileIdentityTest, AStandardStreamIsTheRegularFileItIsOpenOn) {
  testing::TempDir dir;
  dir.Write("input.txt", "x");
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  const int file = ::open(dir.File("input.txt").c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::dup2(file, STDIN_FILENO), STDIN_FILENO);
  const FileIdentity stream = IdentifyStream(StandardStream::kInput);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(file);
  EXPECT_TRUE(SameFile(stream, IdentifyFile(dir.File("input.txt"))));
  EXPECT_FALSE(SameFile(stream, IdentifyFile(dir.File("other.txt"))));
}

}  // namespace
}  // namespace quillet::platform
