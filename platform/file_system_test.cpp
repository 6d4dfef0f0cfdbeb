#include "platform/file_system.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

TEST(FileSystemTest, WholeFileRoundTrip) {
  testing::TempDir dir;
  const std::string name = dir.File("report.err");
  ASSERT_EQ(AppendToFile(name, "one\r\n"), 0);  // created
  ASSERT_EQ(AppendToFile(name, std::string("t\0o\r\n", 5)), 0);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(name, bytes), 0);
  EXPECT_EQ(bytes, std::string("one\r\nt\0o\r\n", 10));
}

TEST(FileSystemTest, FailuresComeBackAsSystemCodes) {
  testing::TempDir dir;
  dir.Write("plain", "x");
  std::string bytes = "stale";
  EXPECT_EQ(ReadWholeFile(dir.File("missing"), bytes), 2);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadWholeFile(dir.File("nodir/missing"), bytes), 3);
  EXPECT_EQ(ReadWholeFile(dir.File("plain/below"), bytes), 3);  // ENOTDIR
  EXPECT_EQ(ReadWholeFile(dir.path(), bytes), 5);               // a directory
  EXPECT_EQ(AppendToFile(dir.File("nodir/new"), "x"), 3);
  EXPECT_EQ(AppendToFile(dir.path(), "x"), 5);
  EXPECT_EQ(DeleteHostFile(dir.File("missing")), 2);
  EXPECT_EQ(MakeHostDirectory(dir.File("nodir/sub")), 3);
  EXPECT_EQ(ChangeDirectory(dir.File("plain")), 3);
}

TEST(FileSystemTest, FullDeviceIsDiskFull) {
  HostFile file;
  if (OpenHostFile("/dev/full", HostOpen::kCreate, file) != 0) {
    GTEST_SKIP() << "cannot open /dev/full for writing";
  }
  EXPECT_EQ(WriteHostFile(file, "line\r\n"), 101);
  EXPECT_EQ(CloseHostFile(file), 0);
}

TEST(FileSystemTest, RenameNamesTheSideThatIsMissing) {
  testing::TempDir dir;
  dir.Write("old", "x");
  EXPECT_EQ(RenameHostFile(dir.File("none"), dir.File("new")), 2);
  EXPECT_EQ(RenameHostFile(dir.File("nodir/none"), dir.File("new")), 3);
  EXPECT_EQ(RenameHostFile(dir.File("old"), dir.File("nodir/new")), 3);
  EXPECT_EQ(RenameHostFile(dir.File("old"), dir.File("new")), 0);
  EXPECT_EQ(dir.Read("new"), "x");
}

TEST(FileSystemTest, EmptyNameIsAStandardStream) {
  HostFile file;
  ASSERT_EQ(OpenHostFile("", HostOpen::kRead, file), 0);
  EXPECT_TRUE(file.standard);
  EXPECT_EQ(file.descriptor, 0);
  EXPECT_EQ(CloseHostFile(file), 0);
  ASSERT_EQ(OpenHostFile("", HostOpen::kAppend, file), 0);
  EXPECT_EQ(file.descriptor, 1);
  EXPECT_EQ(CloseHostFile(file), 0);
}

TEST(FileSystemTest, ReadableFileIsARegularFile) {
  testing::TempDir dir;
  dir.Write("plain", "");
  EXPECT_TRUE(IsReadableFile(dir.File("plain")));
  EXPECT_FALSE(IsReadableFile(dir.path()));
  EXPECT_FALSE(IsReadableFile(dir.File("missing")));
  EXPECT_FALSE(IsReadableFile(""));
  EXPECT_TRUE(IsDirectory(dir.path()));
  EXPECT_TRUE(IsDirectory(""));  // the current directory
  EXPECT_FALSE(IsDirectory(dir.File("plain")));
}

TEST(FileSystemTest, ExecutablePathIsThisProgram) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(IsReadableFile(path));
}

}  // namespace
}  // namespace quillet::platform
