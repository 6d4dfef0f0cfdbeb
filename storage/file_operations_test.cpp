#include "storage/file_operations.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "storage/path_names.h"
#include "testing/access_refusal.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class FileOperationsTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(FileOperationsTest, FileExistsOnlyForReadableRegularFiles) {
  dir_.Write("plain.txt", "x");
  dir_.Write("readonly.txt", "x");
  fs::permissions(dir_.File("readonly.txt"), fs::perms::owner_read);
  EXPECT_TRUE(FileExists(dir_.File("plain.txt")));
  EXPECT_TRUE(FileExists(dir_.File("readonly.txt")));
  EXPECT_FALSE(FileExists(dir_.path()));  // a directory is not a file
  EXPECT_FALSE(FileExists(dir_.File("missing.txt")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("/proc/sys/vm/drop_caches"));  // refused even to root
}

TEST_F(FileOperationsTest, UnreadableFileDoesNotExist) {
  dir_.Write("secret.txt", "x");
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess unreadable(how, dir_.File("secret.txt"),
                                            platform::FileAccess::kRead);
    EXPECT_FALSE(FileExists(dir_.File("secret.txt")));
  }
  EXPECT_TRUE(FileExists(dir_.File("secret.txt")));
}

TEST_F(FileOperationsTest, DirExistsWithOrWithoutSeparator) {
  fs::create_directory(dir_.File("sub"));
  dir_.Write("plain.txt", "x");
  EXPECT_TRUE(DirExists(dir_.File("sub")));
  EXPECT_TRUE(DirExists(dir_.File("sub/")));
  EXPECT_TRUE(DirExists(""));
  EXPECT_TRUE(DirExists("/"));
  EXPECT_FALSE(DirExists(dir_.File("missing")));
  EXPECT_FALSE(DirExists(dir_.File("plain.txt")));
}

TEST_F(FileOperationsTest, DeleteFileAlsoDeletesReadOnlyFiles) {
  dir_.Write("readonly.txt", "x");
  fs::permissions(dir_.File("readonly.txt"), fs::perms::owner_read);
  EXPECT_EQ(DeleteFile(dir_.File("readonly.txt")), 0);
  EXPECT_FALSE(fs::exists(dir_.File("readonly.txt")));
  EXPECT_EQ(DeleteFile(dir_.File("readonly.txt")), 2);
  EXPECT_EQ(DeleteFile(dir_.File("nodir/file")), 3);
  EXPECT_EQ(DeleteFile(dir_.path()), 5);  // a directory
  EXPECT_EQ(DeleteFile("/sys/kernel/notes"), 5);
}

TEST_F(FileOperationsTest, RenameFileMakesTheTargetsDirectories) {
  dir_.Write("old.txt", "content");
  EXPECT_EQ(RenameFile(dir_.File("old.txt"), dir_.File("a/b/new.txt")), 0);
  EXPECT_EQ(dir_.Read("a/b/new.txt"), "content");
  EXPECT_FALSE(fs::exists(dir_.File("old.txt")));
  EXPECT_EQ(RenameFile(dir_.File("old.txt"), dir_.File("other.txt")), 2);
  EXPECT_EQ(RenameFile(dir_.File("x/old.txt"), dir_.File("other.txt")), 3);
}

TEST_F(FileOperationsTest, MakePathCreatesEveryMissingDirectory) {
  const std::string before = CurrentDir();
  MakePath(dir_.File("one/two/three/"));
  EXPECT_TRUE(fs::is_directory(dir_.File("one/two/three")));
  MakePath(dir_.File("one/two/four"));  // partly there already
  EXPECT_TRUE(fs::is_directory(dir_.File("one/two/four")));
  EXPECT_EQ(CurrentDir(), before);
}

TEST_F(FileOperationsTest, MakePathStopsAtWhatItCannotMake) {
  dir_.Write("plain", "x");
  MakePath(dir_.File("plain/sub/deeper"));  // through a file: nothing to make
  EXPECT_EQ(dir_.Read("plain"), "x");
  MakePath("/sys/quillet-test/sub");  // refused: reports nothing
  EXPECT_FALSE(fs::exists("/sys/quillet-test"));
}

TEST_F(FileOperationsTest, ChangeDirMovesTheCurrentDirectory) {
  const std::string before = CurrentDir();
  fs::create_directory(dir_.File("sub"));
  dir_.Write("plain", "x");
  EXPECT_EQ(ChangeDir(""), 0);
  EXPECT_EQ(CurrentDir(), before);
  EXPECT_EQ(ChangeDir(dir_.File("missing")), 3);
  EXPECT_EQ(ChangeDir(dir_.File("missing/sub")), 3);
  EXPECT_EQ(ChangeDir(dir_.File("plain")), 3);
  ASSERT_EQ(ChangeDir(dir_.File("sub/")), 0);
  EXPECT_EQ(CurrentDir(), fs::canonical(dir_.File("sub")).string() + "/");
  ASSERT_EQ(ChangeDir(before), 0);
}

}  // namespace
}  // namespace quillet
