#include "storage/file_cache.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "storage/exit_registry.h"
#include "storage/text_file.h"
#include "support/console_writer.h"
#include "support/cp866_literal.h"
#include "support/termination.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class RecordingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileCacheStart();
    BindOutput(&console_);
  }
  void TearDown() override {
    FlushFileCache();
    BindOutput(nullptr);
  }

  static LineListVar ListOf(std::initializer_list<std::string_view> texts) {
    LineListVar list;
    NewList(list);
    for (std::string_view text : texts) list->AddLine(text);
    return list;
  }

  testing::TempDir dir_;
  RecordingSink console_;
};

TEST_F(FileCacheTest, ACachedFileIsReadOnceAndCopiedOnEveryRead) {
  const std::string name = dir_.File("jestsift.ini");
  dir_.Write("jestsift.ini", "[Main]\r\nKey=1\r\n");
  CachedFile* entry = nullptr;
  ASSERT_EQ(OpenCachedFile(name, 36864, entry), 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FileName, name);
  EXPECT_EQ(entry->OpenMode, 36864u);
  EXPECT_EQ(entry->SaveMode, 36864u);
  EXPECT_FALSE(entry->Modified);
  EXPECT_EQ(FindCachedFile(name), entry);
  dir_.Write("jestsift.ini", "changed on disk\r\n");

  LineListVar copy;
  ASSERT_EQ(ReadLines(name, copy, kUpperLines), 0);  // no line bits on cached lines
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->GetLine(1), "[Main]");
  copy->ReplaceLine("changed in the copy", 1);
  EXPECT_EQ(entry->Lines->GetLine(1), "[Main]");

  ASSERT_EQ(ReadLines(name, copy, kNoCache), 0);  // past the cache
  EXPECT_EQ(copy->GetLine(1), "changed on disk");
}

TEST_F(FileCacheTest, NamesAreComparedExactly) {
  dir_.Write("Notes.txt", "a\r\n");
  ASSERT_EQ(CacheFile(dir_.File("Notes.txt"), 0), 0);
  EXPECT_NE(FindCachedFile(dir_.File("Notes.txt")), nullptr);
  EXPECT_EQ(FindCachedFile(dir_.File("NOTES.TXT")), nullptr);
  EXPECT_EQ(FindCachedFile(dir_.File("./Notes.txt")), nullptr);
}

TEST_F(FileCacheTest, WritesGoToTheCacheUntilTheEntryIsReleased) {
  const std::string name = dir_.File("settings.ini");
  dir_.Write("settings.ini", "old\r\n");
  ASSERT_EQ(CacheFile(name, 36864), 0);
  LineListVar lines = ListOf({"new", "lines"});
  ASSERT_EQ(WriteLines(name, lines.get(), 2, 2, "ignored", kUpperLines), 0);
  EXPECT_TRUE(FindCachedFile(name)->Modified);
  EXPECT_EQ(FindCachedFile(name)->Lines->Count(), 2);  // the whole list
  EXPECT_EQ(dir_.Read("settings.ini"), "old\r\n");
  EXPECT_EQ(ReleaseCachedFile(name), 0);
  EXPECT_EQ(dir_.Read("settings.ini"), "new\r\nlines\r\n");
  EXPECT_EQ(dir_.Read("settings.~in"), "old\r\n");  // written back with its mode
  EXPECT_EQ(FindCachedFile(name), nullptr);
  EXPECT_EQ(ReleaseCachedFile(name), -1);
}

TEST_F(FileCacheTest, ReleasingAnUnchangedEntryWritesNothing) {
  const std::string name = dir_.File("texts.msg");
  dir_.Write("texts.msg", "a\r\n");
  ASSERT_EQ(CacheFile(name, 1024), 0);
  fs::remove(name);
  EXPECT_EQ(ReleaseCachedFile(name), 0);
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(FileCacheTest, AMissingFileGetsAnEntryAndIsCreatedAtTheEnd) {
  const std::string name = dir_.File("sub/new.ini");
  CachedFile* entry = nullptr;
  EXPECT_EQ(OpenCachedFile(name, 36864, entry), -3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Lines->Count(), 0);
  LineListVar lines = ListOf({"Key=1"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), "", 36864), 0);
  EXPECT_FALSE(fs::exists(name));
  FlushFileCache();
  EXPECT_EQ(dir_.Read("sub/new.ini"), "Key=1\r\n");
  EXPECT_EQ(console_.text, "");
}

TEST_F(FileCacheTest, AFailedWriteBackIsShownAndTheOthersAreStillWritten) {
  dir_.Write("plain", "x");
  const std::string bad1 = dir_.File("plain/one.ini");
  const std::string good = dir_.File("good.ini");
  const std::string bad2 = dir_.File("plain/two.ini");
  LineListVar lines = ListOf({"v"});
  for (const std::string& name : {bad1, good, bad2}) {
    (void)CacheFile(name, 0);
    ASSERT_EQ(WriteAllLines(name, lines.get(), "", 0), 0);
  }
  FlushFileCache();
  EXPECT_EQ(dir_.Read("good.ini"), "v\r\n");
  const std::string failed(std::string_view("Ошибка #-3 при сохранении файла "_cp866));
  EXPECT_EQ(console_.text, "\r\n" + failed + bad2 + "!\r\n" + failed + bad1 + "!\r\n");
}

TEST_F(FileCacheTest, AfterTheFlushFilesAreUsedOnDisk) {
  const std::string name = dir_.File("late.ini");
  ASSERT_EQ(CacheFile(name, 0), -2);
  FlushFileCache();
  EXPECT_EQ(FindCachedFile(name), nullptr);
  EXPECT_EQ(ReleaseCachedFile(name), 204);
  CachedFile* entry = nullptr;
  EXPECT_EQ(OpenCachedFile(name, 0, entry), 204);
  EXPECT_EQ(entry, nullptr);
  LineListVar lines = ListOf({"direct"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), "", 0), 0);
  EXPECT_EQ(dir_.Read("late.ini"), "direct\r\n");
}

TEST(FileCacheDeathTest, TheProgramsEndWritesTheCacheBack) {
  testing::TempDir dir;
  const std::string name = dir.File("jestsift.ini");
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        FileCacheStart();
        (void)CacheFile(name, 36864);
        LineListVar lines;
        NewList(lines);
        lines->AddLine("Saved=1");
        (void)WriteAllLines(name, lines.get(), "", 36864);
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("jestsift.ini"), "Saved=1\r\n");
}

}  // namespace
}  // namespace quillet
