#include "storage/line_appender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_cache.h"
#include "storage/text_file.h"
#include "testing/line_lists.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

using testing::ListOf;

TEST(LineAppenderTest, AppendsListAfterListBehindTheOldContentWithoutItsCtrlZ) {
  testing::TempDir dir;
  dir.Write("out.txt", "old\r\n\x1a");
  {
    LineAppender output(dir.File("out.txt"));
    auto first = ListOf({"a", ""});
    auto second = ListOf({"\f"});
    EXPECT_EQ(output.Append(first.get()), 0);
    // Each list is on disk when its append returns.
    EXPECT_EQ(dir.Read("out.txt"), "old\r\na\r\n\r\n");
    EXPECT_EQ(output.Append(second.get()), 0);
  }
  EXPECT_EQ(dir.Read("out.txt"), "old\r\na\r\n\r\n\f\r\n");
}

TEST(LineAppenderTest, EveryLineEndsWithTheLineEndAskedFor) {
  testing::TempDir dir;
  {
    LineAppender output(dir.File("out.txt"), "\n");
    auto lines = ListOf({"a", "", "\f"});
    EXPECT_EQ(output.Append(lines.get()), 0);
  }
  EXPECT_EQ(dir.Read("out.txt"), "a\n\n\f\n");
}

TEST(LineAppenderTest, AFileRemovedSinceItWasOpenedIsAFailure) {
  testing::TempDir dir;
  LineAppender output(dir.File("out.txt"));
  auto lines = ListOf({"x"});
  ASSERT_EQ(output.Append(lines.get()), 0);
  std::filesystem::remove(dir.File("out.txt"));
  EXPECT_EQ(output.Append(lines.get()), -2);  // what went on would be lost with it
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  EXPECT_EQ(output.Append(lines.get()), 0);  // opened again: a new file
  EXPECT_EQ(dir.Read("out.txt"), "x\r\n");
}

TEST(LineAppenderTest, MakesMissingDirectoriesAndRefusesNoList) {
  testing::TempDir dir;
  LineAppender output(dir.File("new/dir/out.txt"));
  EXPECT_EQ(output.Append(nullptr), 204);
  auto lines = ListOf({"x"});
  EXPECT_EQ(output.Append(lines.get()), 0);
  EXPECT_EQ(dir.Read("new/dir/out.txt"), "x\r\n");
}

TEST(LineAppenderTest, EveryAppendReportsItsOwnFailure) {
  testing::TempDir dir;
  dir.Write("out.txt/inside", "");  // a directory where the file should be
  LineAppender into_directory(dir.File("out.txt"));
  auto lines = ListOf({"x"});
  EXPECT_EQ(into_directory.Append(lines.get()), -5);
  EXPECT_EQ(into_directory.Append(lines.get()), -5);

  LineAppender full("/dev/full");
  EXPECT_EQ(full.Append(lines.get()), -101);
  EXPECT_EQ(full.Append(lines.get()), -101);
}

// An output that is also in the text-file cache: its cached changes are
// written first, then every message is appended on disk at once, and no
// write-back at the end replaces them.
TEST(LineAppenderTest, ACachedNameLeavesTheCacheAndEveryListReachesTheDisk) {
  testing::TempDir dir;
  const std::string name = dir.File("cached.txt");
  (void)FileCacheStart();
  ASSERT_EQ(CacheFile(name, OpenMode::kRewrite), -2);
  auto cached = ListOf({"changed in the cache"});
  ASSERT_EQ(WriteAllLines(name, cached.get(), {}), 0);
  LineAppender output(name);
  auto first = ListOf({"message 1"});
  auto second = ListOf({"message 2"});
  EXPECT_EQ(output.Append(first.get()), 0);
  EXPECT_EQ(output.Append(second.get()), 0);
  EXPECT_EQ(FindCachedFile(name), nullptr);
  EXPECT_EQ(dir.Read("cached.txt"), "changed in the cache\r\nmessage 1\r\nmessage 2\r\n");
  FlushFileCache();
  EXPECT_EQ(dir.Read("cached.txt"), "changed in the cache\r\nmessage 1\r\nmessage 2\r\n");
}

TEST(LineAppenderTest, ACachedNameThatCannotBeWrittenBackFailsTheAppend) {
  testing::TempDir dir;
  dir.Write("plain", "x");
  const std::string name = dir.File("plain/out.txt");  // below a file: -3
  (void)FileCacheStart();
  (void)CacheFile(name, OpenMode::kRewrite);
  auto lines = ListOf({"x"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), {}), 0);
  LineAppender output(name);
  EXPECT_EQ(output.Append(lines.get()), -3);
  FlushFileCache();
}

}  // namespace
}  // namespace quillet
