#include "platform/file_system.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/file_size_limit.h"
#include "testing/pipe_source.h"
#include "testing/stdout_capture.h"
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

TEST(FileSystemTest, TheEmptyNameAppendsToStandardOutputAndLeavesItOpen) {
  testing::StdoutCapture capture;
  const std::int16_t first = AppendToFile("", "one\r\n");
  const std::int16_t second = AppendToFile("", "two\r\n");
  EXPECT_EQ(capture.Finish(), "one\r\ntwo\r\n");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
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

// The *.MSG folder reader takes its messages from this listing.
TEST(FileSystemTest, AListingGivesTheRegularFilesOfADirectorySortedBytewise) {
  testing::TempDir dir;
  // "Почта.msg" in UTF-8: its bytes sort after every ASCII name.
  const std::string utf8 = "\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0.msg";
  for (const std::string name : {"2.msg", "10.MSG", "b.msg", "a b.txt", ".hidden"}) {
    dir.Write(name, "x");
  }
  // Made as the program makes its files, the name in UTF-8 on every host.
  ASSERT_EQ(AppendToFile(dir.File(utf8), "x"), 0);
  dir.Write("sub.msg/1.msg", "a folder and what lies in it are no files of the listing");
  const std::vector<std::string> expected = {".hidden", "10.MSG", "2.msg",
                                             "a b.txt", "b.msg",  utf8};
  for (const std::string& name : {dir.path(), dir.path() + "/"}) {
    std::vector<std::string> files = {"stale"};
    ASSERT_EQ(ListDirectoryFiles(name, files), 0) << name;
    EXPECT_EQ(files, expected) << name;
  }
  std::vector<std::string> files = {"stale"};
  EXPECT_EQ(ListDirectoryFiles(dir.File("sub.msg/"), files), 0);
  EXPECT_EQ(files, std::vector<std::string>{"1.msg"});
  ASSERT_EQ(MakeHostDirectory(dir.File("empty")), 0);
  EXPECT_EQ(ListDirectoryFiles(dir.File("empty"), files), 0);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(ListDirectoryFiles(dir.File("missing"), files), 3);
  EXPECT_EQ(ListDirectoryFiles(dir.File("b.msg"), files), 3);  // a file, no directory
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

TEST(FileSystemTest, AppendingCreatesAMissingFileAndNeverTruncates) {
  testing::TempDir dir;
  HostFile first;
  HostFile second;
  // Two openers that both find the file missing keep each other's bytes.
  ASSERT_EQ(OpenHostFile(dir.File("out"), HostOpen::kAppend, first), 0);
  ASSERT_EQ(AppendWhole(first, "one\r\n"), 0);
  ASSERT_EQ(OpenHostFile(dir.File("out"), HostOpen::kAppend, second), 0);
  ASSERT_EQ(AppendWhole(second, "two\r\n"), 0);
  ASSERT_EQ(AppendWhole(first, "three\r\n"), 0);
  EXPECT_EQ(CloseHostFile(first), 0);
  EXPECT_EQ(CloseHostFile(second), 0);
  EXPECT_EQ(dir.Read("out"), "one\r\ntwo\r\nthree\r\n");
}

// The child of a death test runs under a file size limit: the second piece
// does not fit, and none of it stays.
TEST(FileSystemDeathTest, AFailedAppendLeavesNothingOfItsBytes) {
  testing::TempDir dir;
  const std::string name = dir.File("out");
  EXPECT_EXIT(
      {
        if (!testing::LimitFileSize(100)) std::exit(3);
        HostFile file;
        if (OpenHostFile(name, HostOpen::kAppend, file) != 0) std::exit(4);
        if (AppendWhole(file, std::string(60, 'a')) != 0) std::exit(5);
        if (AppendWhole(file, std::string(60, 'b')) != 101) std::exit(6);
        std::uint64_t size = 0;
        if (HostFileSize(file, size) != 0 || size != 60) std::exit(7);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("out"), std::string(60, 'a'));
}

TEST(FileSystemTest, AppendingToARemovedFileFailsAndAMovedOneStillTakesIt) {
  testing::TempDir dir;
  HostFile file;
  ASSERT_EQ(OpenHostFile(dir.File("out"), HostOpen::kAppend, file), 0);
  std::filesystem::rename(dir.File("out"), dir.File("moved"));
  EXPECT_EQ(AppendWhole(file, "kept\r\n"), 0);
  std::filesystem::remove(dir.File("moved"));
  EXPECT_EQ(AppendWhole(file, "lost\r\n"), 2);
  EXPECT_EQ(CloseHostFile(file), 0);
}

TEST(FileSystemTest, ReadingOnlyRegularFilesNeverWaits) {
  testing::TempDir dir;
  ASSERT_TRUE(testing::MakeFifo(dir.File("fifo")));  // opening it would wait for a writer
  dir.Write("plain", "x");
  HostFile file;
  EXPECT_EQ(OpenHostFile(dir.File("fifo"), HostOpen::kReadRegular, file), kNotARegularFile);
  EXPECT_EQ(OpenHostFile("/dev/zero", HostOpen::kReadRegular, file), kNotARegularFile);
  EXPECT_EQ(OpenHostFile(dir.path(), HostOpen::kReadRegular, file), 5);
  EXPECT_EQ(OpenHostFile(dir.File("missing"), HostOpen::kReadRegular, file), 2);
  ASSERT_EQ(OpenHostFile(dir.File("plain"), HostOpen::kReadRegular, file), 0);
  char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(ReadHostFile(file, &byte, 1, got), 0);
  EXPECT_EQ(byte, 'x');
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
  EXPECT_TRUE(EntryExists(dir.File("plain")));
  EXPECT_TRUE(EntryExists(dir.path()));
  std::filesystem::create_symlink(dir.File("missing"), dir.File("dangling"));
  EXPECT_TRUE(EntryExists(dir.File("dangling")));
  EXPECT_FALSE(EntryExists(dir.File("missing")));
  EXPECT_FALSE(EntryExists(""));
}

TEST(FileSystemTest, ExecutablePathIsThisProgram) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(IsReadableFile(path));
}

}  // namespace
}  // namespace quillet::platform
