#include "storage/file_cache.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console_seam/console_writer.h"
#include "ending/exit_registry.h"
#include "ending/termination.h"
#include "storage/text_file.h"
#include "testing/crlf_lines.h"
#include "testing/line_lists.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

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

  testing::TempDir dir_;
  RecordingSink console_;
};

TEST_F(FileCacheTest, ACachedFileIsReadOnceAndCopiedOnEveryRead) {
  const std::string name = dir_.File("jestsift.ini");
  dir_.Write("jestsift.ini", "[Main]\r\nKey=1\r\n");
  CachedFile* entry = nullptr;
  ASSERT_EQ(OpenCachedFile(name, OpenMode::kReplace, entry), 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FileName, name);
  EXPECT_EQ(entry->SaveMode, OpenMode::kReplace);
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
  ASSERT_EQ(CacheFile(dir_.File("Notes.txt"), OpenMode::kRewrite), 0);
  EXPECT_NE(FindCachedFile(dir_.File("Notes.txt")), nullptr);
  EXPECT_EQ(FindCachedFile(dir_.File("NOTES.TXT")), nullptr);
  EXPECT_EQ(FindCachedFile(dir_.File("./Notes.txt")), nullptr);
}

TEST_F(FileCacheTest, WritesGoToTheCacheUntilTheEntryIsReleased) {
  const std::string name = dir_.File("settings.ini");
  dir_.Write("settings.ini", "old\r\n");
  ASSERT_EQ(CacheFile(name, OpenMode::kReplace), 0);
  LineListVar lines = ListOf({"new", "lines"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), {.mode = OpenMode::kReplace}), 0);
  EXPECT_TRUE(FindCachedFile(name)->Modified);
  EXPECT_EQ(dir_.Read("settings.ini"), "old\r\n");
  EXPECT_EQ(ReleaseCachedFile(name), 0);
  EXPECT_EQ(dir_.Read("settings.ini"), "new\r\nlines\r\n");
  EXPECT_EQ(dir_.Read("settings.~in"), "old\r\n");  // written back with its mode
  EXPECT_EQ(FindCachedFile(name), nullptr);
  EXPECT_EQ(ReleaseCachedFile(name), -1);
}

// A write to a cached name changes the cached lines as it would change the
// file: once written back, the file holds what the same writes made of a
// file on disk. (An output that is also cached keeps every message.)
TEST_F(FileCacheTest, CachedWritesEndAsTheSameWritesOnDisk) {
  struct Write {
    std::int32_t from;
    std::int32_t to;
    std::string_view prefix;
    OpenMode mode;
    LineOptions options;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
  };
  constexpr OpenMode kAppend = OpenMode::kAppend;
  constexpr OpenMode kRewrite = OpenMode::kRewrite;
  constexpr OpenMode kReplace = OpenMode::kReplace;
  const Case cases[] = {
      {"an append", {{-1, -1, "", kAppend, 0}}},
      {"appends one after another",
       {{1, 1, "", kAppend, 0}, {3, 3, "", kAppend, 0}, {-1, -1, "", kAppend, 0}}},
      {"a range appended", {{2, 3, "", kAppend, 0}}},
      {"a range rewritten", {{2, 3, "", kRewrite, 0}}},
      {"a range replaced", {{2, 3, "", kReplace, 0}}},
      {"a prefix and line options",
       {{-1, -1, "> ", kAppend, kUpperLines | kTrimLeftLines | kSkipEmptyLines}}},
      {"a rewrite, then an append", {{1, 1, "", kRewrite, 0}, {2, -1, "", kAppend, 0}}},
  };
  const LineListVar lines = ListOf({"one", "", "  three"});
  const std::string cached = dir_.File("cached.txt");
  const std::string on_disk = dir_.File("disk.txt");
  for (const Case& c : cases) {
    dir_.Write("cached.txt", "old\r\n");
    dir_.Write("disk.txt", "old\r\n");
    ASSERT_EQ(CacheFile(cached, OpenMode::kRewrite), 0) << c.what;
    for (const Write& w : c.writes) {
      const LineWriting how{.mode = w.mode, .options = w.options, .prefix = w.prefix};
      ASSERT_EQ(WriteLines(cached, lines.get(), w.from, w.to, how), 0) << c.what;
      ASSERT_EQ(WriteLines(on_disk, lines.get(), w.from, w.to, how), 0) << c.what;
    }
    EXPECT_EQ(dir_.Read("cached.txt"), "old\r\n") << c.what << ": written before the release";
    ASSERT_EQ(ReleaseCachedFile(cached), 0) << c.what;
    EXPECT_EQ(dir_.Read("cached.txt"), dir_.Read("disk.txt")) << c.what;
  }
}

TEST_F(FileCacheTest, ACachedListWrittenToItsOwnNameIsCopiedFirst) {
  const std::string name = dir_.File("self.txt");
  dir_.Write("self.txt", "a\r\nb\r\n");
  CachedFile* entry = nullptr;
  ASSERT_EQ(OpenCachedFile(name, OpenMode::kRewrite, entry), 0);
  ASSERT_EQ(WriteAllLines(name, entry->Lines.get(), {}), 0);  // appended to itself
  ASSERT_EQ(WriteLines(name, entry->Lines.get(), 2, 3, {.mode = OpenMode::kRewrite}),
            0);  // replaced by part
  ASSERT_EQ(ReleaseCachedFile(name), 0);
  EXPECT_EQ(dir_.Read("self.txt"), "b\r\na\r\n");
}

TEST_F(FileCacheTest, ReleasingAnUnchangedEntryWritesNothing) {
  const std::string name = dir_.File("texts.msg");
  dir_.Write("texts.msg", "a\r\n");
  ASSERT_EQ(CacheFile(name, OpenMode::kRewrite), 0);
  fs::remove(name);
  EXPECT_EQ(ReleaseCachedFile(name), 0);
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(FileCacheTest, AMissingFileGetsAnEntryAndIsCreatedAtTheEnd) {
  const std::string name = dir_.File("sub/new.ini");
  CachedFile* entry = nullptr;
  EXPECT_EQ(OpenCachedFile(name, OpenMode::kReplace, entry), -3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Lines->Count(), 0);
  LineListVar lines = ListOf({"Key=1"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), {.mode = OpenMode::kReplace}), 0);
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
    (void)CacheFile(name, OpenMode::kRewrite);
    ASSERT_EQ(WriteAllLines(name, lines.get(), {}), 0);
  }
  FlushFileCache();
  EXPECT_EQ(dir_.Read("good.ini"), "v\r\n");
  const std::string failed(std::string_view("Ошибка #-3 при сохранении файла "_cp866));
  EXPECT_EQ(console_.text,
            testing::ConsoleNl("\n" + failed + bad2 + "!\n" + failed + bad1 + "!\n"));
}

TEST_F(FileCacheTest, AfterTheFlushFilesAreUsedOnDisk) {
  const std::string name = dir_.File("late.ini");
  ASSERT_EQ(CacheFile(name, OpenMode::kRewrite), -2);
  FlushFileCache();
  EXPECT_EQ(FindCachedFile(name), nullptr);
  EXPECT_EQ(ReleaseCachedFile(name), 204);
  CachedFile* entry = nullptr;
  EXPECT_EQ(OpenCachedFile(name, OpenMode::kRewrite, entry), 204);
  EXPECT_EQ(entry, nullptr);
  LineListVar lines = ListOf({"direct"});
  ASSERT_EQ(WriteAllLines(name, lines.get(), {}), 0);
  EXPECT_EQ(dir_.Read("late.ini"), "direct\r\n");
}

// Also when the cache is started before the exit registry: its start then
// starts the registry.
TEST(FileCacheDeathTest, TheProgramsEndWritesTheCacheBack) {
  for (const bool registry_first : {true, false}) {
    testing::TempDir dir;
    const std::string name = dir.File("jestsift.ini");
    EXPECT_EXIT(
        {
          if (registry_first) ExitRegistryStart();
          if (FileCacheStart() != kExitProcRegistered) Halt(1);
          (void)CacheFile(name, OpenMode::kReplace);
          LineListVar lines;
          NewList(lines);
          lines->AddLine("Saved=1");
          (void)WriteAllLines(name, lines.get(), {.mode = OpenMode::kReplace});
          Halt(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.Read("jestsift.ini"), "Saved=1\r\n") << "registry first: " << registry_first;
  }
}

// Once the registry has run, nothing would write a cache back: none is made,
// and files are read and written on disk.
TEST(FileCacheDeathTest, NoCacheIsMadeOnceTheProgramIsEnding) {
  testing::TempDir dir;
  const std::string name = dir.File("late.ini");
  EXPECT_EXIT(
      {
        ExitRegistryStart();
        RunExitProcs();
        if (FileCacheStart() != kExitProcTooLate) Halt(1);
        if (CacheFile(name, OpenMode::kReplace) != 204) Halt(2);
        LineListVar lines;
        NewList(lines);
        lines->AddLine("direct");
        Halt(WriteAllLines(name, lines.get(), {.mode = OpenMode::kReplace}) == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("late.ini"), "direct\r\n");
}

}  // namespace
}  // namespace quillet
