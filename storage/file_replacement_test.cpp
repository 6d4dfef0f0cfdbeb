// A file replaced whole, as the settings file is written back: stopped at
// every step (the process killed there), on a full disk, and read by another
// process all the while, it is always the old file or the new one, complete.
#include "storage/file_replacement.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "storage/text_file.h"
#include "testing/abrupt_end.h"
#include "testing/access_refusal.h"
#include "testing/file_size_limit.h"
#include "testing/line_lists.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

ReplaceStep stop_at = ReplaceStep::kBackupMade;

void KillAtStep(ReplaceStep step) {
  if (step == stop_at) testing::EndAbruptly();
}

class FileReplacementTest : public ::testing::Test {
 protected:
  void TearDown() override { SetReplaceStepHook(nullptr); }

  // Writes `texts` as the settings are written back: a rewrite with backup.
  ResultCode Replace(const std::vector<std::string>& texts, std::string_view line_end = kCrLf) {
    const LineListVar list = testing::ListOf(texts);
    return WriteAllLines(name_, list.get(),
                         {.mode = OpenMode::kReplace, .options = kNoCache, .line_end = line_end});
  }

  // The names in the directory besides the file and its backup.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "s.ini" && name != "s.~in") names.push_back(name);
    }
    return names;
  }

  testing::TempDir dir_;
  std::string name_ = dir_.File("s.ini");
};

const std::vector<std::string> kOld = {"[A]", "k=old"};
const std::vector<std::string> kNew = {"[A]", "k=new", "n=2"};
const std::string kOldBytes = "[A]\r\nk=old\r\n";
const std::string kNewBytes = "[A]\r\nk=new\r\nn=2\r\n";

TEST_F(FileReplacementTest, AKillAtAnyStepLeavesTheOldOrTheNewFileComplete) {
  struct Case {
    ReplaceStep step;
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {ReplaceStep::kBackupMade, "backup made", kOldBytes},
      {ReplaceStep::kNewFileOpened, "new file opened", kOldBytes},
      {ReplaceStep::kNewFileWritten, "new file written", kOldBytes},
      {ReplaceStep::kNewFileSynced, "new file synced", kOldBytes},
      {ReplaceStep::kRenamed, "renamed", kNewBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("s.ini", kOldBytes);
    dir_.Write("s.~in", "older\r\n");
    stop_at = c.step;
    EXPECT_EXIT(
        {
          SetReplaceStepHook(&KillAtStep);
          (void)Replace(kNew);
          std::exit(0);
        },
        testing::EndedAbruptly, "");
    EXPECT_EQ(dir_.Read("s.ini"), c.file);
    EXPECT_EQ(dir_.Read("s.~in"), kOldBytes);
    // At most the new file of the killed process is left beside them.
    const std::vector<std::string> others = Others();
    ASSERT_LE(others.size(), 1u);
    for (const std::string& other : others) EXPECT_TRUE(other.ends_with(".tmp")) << other;
    for (const std::string& other : others) fs::remove(dir_.File(other));
    // The next run replaces it as if nothing had happened.
    ASSERT_EQ(Replace(kNew), 0);
    EXPECT_EQ(dir_.Read("s.ini"), kNewBytes);
    EXPECT_TRUE(Others().empty());
  }
}

TEST_F(FileReplacementTest, AFullDiskLeavesTheOldFileAndItsBackupAlone) {
  std::vector<std::string> large = kNew;
  large.push_back(std::string(5000, 'x'));
  struct Case {
    std::uint64_t limit;
    const char* what;
  };
  const Case cases[] = {
      {3000, "the new file does not fit"},
      {5, "not even the backup fits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("s.ini", kOldBytes);
    dir_.Write("s.~in", "older\r\n");
    const std::uint64_t limit = c.limit;
    EXPECT_EXIT(
        {
          if (!testing::LimitFileSize(limit)) std::exit(2);
          std::exit(Replace(large) == -101 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir_.Read("s.ini"), kOldBytes);
    EXPECT_EQ(dir_.Read("s.~in"), limit < kOldBytes.size() ? "older\r\n" : kOldBytes);
    EXPECT_TRUE(Others().empty());
  }
}

TEST_F(FileReplacementTest, AnotherReaderAlwaysFindsOneWholeFile) {
  dir_.Write("s.ini", kOldBytes);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      std::ifstream in(name_, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (bytes != kOldBytes && bytes != kNewBytes) ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Replace(i % 2 == 0 ? kNew : kOld), 0);
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

TEST_F(FileReplacementTest, AnUnchangedFileIsNotWrittenAtAll) {
  dir_.Write("s.ini", kOldBytes);
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(name_, long_ago);
  ASSERT_EQ(Replace(kOld), 0);
  EXPECT_EQ(fs::last_write_time(name_), long_ago);
  EXPECT_FALSE(fs::exists(dir_.File("s.~in")));
  // The same lines with other line ends are other bytes.
  ASSERT_EQ(Replace(kOld, "\n"), 0);
  EXPECT_EQ(dir_.Read("s.ini"), "[A]\nk=old\n");
  EXPECT_EQ(dir_.Read("s.~in"), kOldBytes);
}

TEST_F(FileReplacementTest, AReadOnlyDirectoryRefusesOnlyAChange) {
  dir_.Write("home/s.ini", kOldBytes);
  name_ = dir_.File("home/s.ini");
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess read_only(how, dir_.File("home/"), platform::FileAccess::kChange);
    EXPECT_EQ(Replace(kOld), 0);
    EXPECT_EQ(Replace(kNew), -5);
  }
  EXPECT_EQ(dir_.Read("home/s.ini"), kOldBytes);
}

TEST_F(FileReplacementTest, TheFileKeepsItsPermissionsAndItsLink) {
  dir_.Write("real/s.ini", kOldBytes);
  fs::permissions(dir_.File("real/s.ini"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir_.File("real/s.ini"), name_);
  ASSERT_EQ(Replace(kNew), 0);
  EXPECT_TRUE(fs::is_symlink(name_));
  EXPECT_EQ(dir_.Read("real/s.ini"), kNewBytes);
  EXPECT_EQ(dir_.Read("real/s.~in"), kOldBytes);
  EXPECT_EQ(fs::status(dir_.File("real/s.ini")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace quillet
