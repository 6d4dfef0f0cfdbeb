#include "storage/open_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/access_refusal.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class OpenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenFilesStart(); }

  // Opens, writes `bytes` as text and closes; the result of the open.
  ResultCode WriteFile(std::string_view name, OpenMode mode, std::string_view bytes,
                       OpenFlags flags = kTextFile) {
    FileVar file;
    const ResultCode code = OpenFile(file, 0, name, mode, flags | kTextFile);
    if (code != 0) return code;
    WriteText(file, bytes);
    EXPECT_EQ(CloseFile(file), 0);
    return 0;
  }

  testing::TempDir dir_;
};

TEST_F(OpenFilesTest, TheTableHoldsExactlyTheOpenFiles) {
  dir_.Write("a.txt", "a");
  const std::int32_t before = OpenFiles().Count();
  FileVar first;
  FileVar second;
  ASSERT_EQ(OpenFile(first, 0, dir_.File("a.txt"), OpenMode::kRead, kTextFile), 0);
  ASSERT_EQ(OpenFile(second, 100, dir_.File("b.txt"), OpenMode::kRewrite, kTextFile), 0);
  ASSERT_EQ(OpenFiles().Count(), before + 2);
  const OpenFileRecord& record = *OpenFiles().ItemData(before + 2);
  EXPECT_EQ(record.Handle, second.host.descriptor);
  EXPECT_EQ(record.Mode, OpenMode::kRewrite);
  EXPECT_EQ(record.Name, dir_.File("b.txt"));
  EXPECT_EQ(record.TextBufSize, 100u);
  EXPECT_EQ(CloseFile(first), 0);
  EXPECT_EQ(OpenFiles().Count(), before + 1);
  EXPECT_EQ(OpenFiles().ItemData(before + 1)->Handle, second.host.descriptor);
  EXPECT_EQ(CloseFile(second), 0);
  EXPECT_EQ(OpenFiles().Count(), before);
  EXPECT_EQ(CloseFile(second), 0);  // no record any more: nothing happens
}

TEST_F(OpenFilesTest, AFailedOpenLeavesNoRecord) {
  const std::int32_t before = OpenFiles().Count();
  FileVar file;
  EXPECT_EQ(OpenFile(file, 0, dir_.File("missing.txt"), OpenMode::kRead, kUntypedFile), 2);
  EXPECT_EQ(OpenFile(file, 0, dir_.File("nodir/file.txt"), OpenMode::kRewrite, kUntypedFile), 3);
  EXPECT_EQ(OpenFile(file, 0, dir_.path(), OpenMode::kRead, kTextFile), 5);  // a directory
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(OpenFiles().Count(), before);
}

TEST_F(OpenFilesTest, ReadLeavesTheFileAppendAddsAndRewriteStartsAnew) {
  dir_.Write("f.txt", "old\r\n");
  // Reading writes and truncates nothing; a write to the file fails.
  FileVar file;
  ASSERT_EQ(OpenFile(file, 0, dir_.File("f.txt"), OpenMode::kRead, kTextFile), 0);
  WriteText(file, "x");
  EXPECT_NE(CloseFile(file), 0);
  EXPECT_EQ(dir_.Read("f.txt"), "old\r\n");
  ASSERT_EQ(WriteFile(dir_.File("f.txt"), OpenMode::kAppend, "new\r\n"), 0);
  EXPECT_EQ(dir_.Read("f.txt"), "old\r\nnew\r\n");
  ASSERT_EQ(WriteFile(dir_.File("f.txt"), OpenMode::kRewrite, "only\r\n"), 0);
  EXPECT_EQ(dir_.Read("f.txt"), "only\r\n");
  EXPECT_FALSE(fs::exists(dir_.File("f.~tx")));  // no backup but for kReplace
}

TEST_F(OpenFilesTest, AppendCreatesAMissingFile) {
  ASSERT_EQ(WriteFile(dir_.File("new.txt"), OpenMode::kAppend, "line\r\n"), 0);
  EXPECT_EQ(dir_.Read("new.txt"), "line\r\n");
}

TEST_F(OpenFilesTest, AppendRemovesOnlyATrailingCtrlZRun) {
  struct Case {
    std::string old_content;
    std::string expected;
  };
  const std::string long_padding(5000, '\x1a');  // longer than one block read back
  std::string long_line_ends;
  for (int i = 0; i < 3000; ++i) long_line_ends += "\r\n";
  const Case cases[] = {
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\x1a\r\n", "oldnew\r\n"},  // the run is cut from its first 26
      {"old\r\n\x1a\r\n\x1a\x1a\n", "old\r\nnew\r\n"},
      {"\x1a", "new\r\n"},
      {"x" + long_padding, "xnew\r\n"},
      {"x\x1a" + long_line_ends, "xnew\r\n"},
      // A 26 that text follows is a byte of the text.
      {"old\r\n\x1a\x1a junk", "old\r\n\x1a\x1a junknew\r\n"},
      {"a\x1a"
       "b\r\n",
       "a\x1a"
       "b\r\nnew\r\n"},
      {"old\r\n\r\n", "old\r\n\r\nnew\r\n"},  // line ends alone stay
      {"plain", "plainnew\r\n"},
  };
  for (const Case& c : cases) {
    dir_.Write("f.txt", c.old_content);
    ASSERT_EQ(WriteFile(dir_.File("f.txt"), OpenMode::kAppend, "new\r\n"), 0);
    EXPECT_EQ(dir_.Read("f.txt"), c.expected) << ::testing::PrintToString(c.old_content);
  }
}

TEST_F(OpenFilesTest, AppendNeverReplacesAFileThatRefusedIt) {
  EXPECT_EQ(WriteFile("/sys/kernel/notes", OpenMode::kAppend, "x"), 5);
  dir_.Write("writeonly.txt", "keep\r\n");
  // The appender reads the file's end, which a file it may not read refuses.
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess write_only(how, dir_.File("writeonly.txt"),
                                            platform::FileAccess::kRead);
    EXPECT_EQ(WriteFile(dir_.File("writeonly.txt"), OpenMode::kAppend, "x"), 5);
  }
  EXPECT_EQ(dir_.Read("writeonly.txt"), "keep\r\n");
}

TEST_F(OpenFilesTest, ReplaceKeepsTheOldFileAsBackup) {
  dir_.Write("name.ini", "old\r\n");
  dir_.Write("name.~in", "older\r\n");
  ASSERT_EQ(WriteFile(dir_.File("name.ini"), OpenMode::kReplace, "new\r\n"), 0);
  EXPECT_EQ(dir_.Read("name.ini"), "new\r\n");
  EXPECT_EQ(dir_.Read("name.~in"), "old\r\n");
}

TEST_F(OpenFilesTest, ReplacingAMissingFileLeavesTheOldBackupAlone) {
  dir_.Write("name.~in", "older\r\n");
  ASSERT_EQ(WriteFile(dir_.File("name.ini"), OpenMode::kReplace, "new\r\n"), 0);
  EXPECT_EQ(dir_.Read("name.ini"), "new\r\n");
  EXPECT_EQ(dir_.Read("name.~in"), "older\r\n");
}

TEST_F(OpenFilesTest, ReplaceGoesOnWhenTheOldBackupCannotBeDeleted) {
  dir_.Write("name.ini", "old\r\n");
  dir_.Write("name.~in/keep", "k");  // a directory in the backup's place
  ASSERT_EQ(WriteFile(dir_.File("name.ini"), OpenMode::kReplace, "new\r\n"), 0);
  EXPECT_EQ(dir_.Read("name.ini"), "new\r\n");
  EXPECT_EQ(dir_.Read("name.~in/keep"), "k");
}

TEST_F(OpenFilesTest, MakeDirsCreatesTheDirectories) {
  EXPECT_EQ(WriteFile(dir_.File("a/b/f.txt"), OpenMode::kRewrite, "x"), 3);
  ASSERT_EQ(WriteFile(dir_.File("a/b/f.txt"), OpenMode::kRewrite, "x", kMakeDirs), 0);
  EXPECT_EQ(dir_.Read("a/b/f.txt"), "x");
}

TEST_F(OpenFilesTest, TextWritesAreBufferedAndAllReachTheFile) {
  FileVar file;
  ASSERT_EQ(OpenFile(file, 16, dir_.File("f.txt"), OpenMode::kRewrite, kTextFile), 0);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    const std::string piece = std::string(static_cast<std::size_t>(i % 40), 'a' + i % 26);
    WriteText(file, piece);
    expected += piece;
  }
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(dir_.Read("f.txt"), expected);
}

TEST_F(OpenFilesTest, AFullDiskIsReportedAtTheWriteOrTheClose) {
  FileVar file;
  ASSERT_EQ(OpenFile(file, 0, "/dev/full", OpenMode::kRewrite, kTextFile), 0);
  WriteText(file, "short");  // buffered: the failure shows at the close
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(CloseFile(file), 101);
  ASSERT_EQ(OpenFile(file, 4, "/dev/full", OpenMode::kRewrite, kTextFile), 0);
  WriteText(file, "longer than the buffer");
  EXPECT_EQ(file.error, 101);
  WriteText(file, "more");  // nothing more happens
  EXPECT_EQ(CloseFile(file), 101);
}

TEST_F(OpenFilesTest, EmptyNameIsStandardInputOrOutput) {
  FileVar file;
  ASSERT_EQ(OpenFile(file, 0, "", OpenMode::kRead, kTextFile), 0);
  EXPECT_TRUE(file.host.standard);
  EXPECT_EQ(file.host.descriptor, 0);
  EXPECT_EQ(CloseFile(file), 0);
  ASSERT_EQ(OpenFile(file, 0, "", OpenMode::kReplace, kMakeDirs | kTextFile), 0);
  EXPECT_EQ(file.host.descriptor, 1);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_FALSE(fs::exists(".~"));
}

TEST_F(OpenFilesTest, UntypedFilesKeepTheirContentOnAppend) {
  dir_.Write("data.bin", "abc\x1a");
  FileVar file;
  ASSERT_EQ(OpenFile(file, 1, dir_.File("data.bin"), OpenMode::kAppend, kUntypedFile), 0);
  EXPECT_FALSE(file.text);
  EXPECT_EQ(file.record_size, 1);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(dir_.Read("data.bin"), "abc\x1a");
}

}  // namespace
}  // namespace quillet
