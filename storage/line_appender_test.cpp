#include "storage/line_appender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_cache.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

LineListVar ListOf(const std::vector<std::string>& texts) {
  LineListVar list;
  NewList(list);
  for (const std::string& text : texts) list->AddLine(text);
  return list;
}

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

TEST(LineAppenderTest, ACachedNameReplacesTheCachedLines) {
  testing::TempDir dir;
  FileCacheStart();
  ASSERT_EQ(CacheFile(dir.File("cached.txt"), 0), -2);
  LineAppender output(dir.File("cached.txt"));
  auto lines = ListOf({"kept in memory"});
  EXPECT_EQ(output.Append(lines.get()), 0);
  CachedFile* entry = FindCachedFile(dir.File("cached.txt"));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->Modified);
  EXPECT_EQ(entry->Lines->GetLine(1), "kept in memory");
  EXPECT_EQ(dir.Read("cached.txt"), "");
  (void)ReleaseCachedFile(dir.File("cached.txt"));
  EXPECT_EQ(dir.Read("cached.txt"), "kept in memory\r\n");
}

}  // namespace
}  // namespace quillet
