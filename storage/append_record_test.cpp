// The record of an append in progress: what it proves torn is cut, and
// nothing else ever is.
#include "storage/append_record.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class AppendRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("out.txt", "");
    ASSERT_EQ(platform::OpenHostFile(output_, platform::HostOpen::kAppend, file_), 0);
  }
  void TearDown() override { (void)platform::CloseHostFile(file_); }

  // The record of a write of `size` bytes that began now, then the output
  // as that write left it: `landed` of its bytes.
  void TornWrite(std::size_t size, std::size_t landed) {
    ASSERT_TRUE(BeginAppendRecord(output_, file_, size));
    ASSERT_EQ(platform::WriteHostFile(file_, std::string(landed, 'x')), 0);
  }

  // Rewrites the record's line `key` with `value`, as another writer's
  // record would read.
  void Edit(std::string_view key, const std::string& value) {
    std::string text = dir_.Read(".out.txt.quillet-append");
    const std::size_t at = text.find("\n" + std::string(key) + " ");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, std::string(key) + " " + value);
    dir_.Write(".out.txt.quillet-append", text);
  }

  bool RecordLeft() const { return fs::exists(dir_.File(".out.txt.quillet-append")); }

  testing::TempDir dir_;
  std::string output_ = dir_.File("out.txt");
  platform::HostFile file_;
};

TEST_F(AppendRecordTest, TheRecordLiesBesideTheOutput) {
  EXPECT_EQ(AppendRecordName("out.txt"), ".out.txt.quillet-append");
  EXPECT_EQ(AppendRecordName("/var/mail/echo.txt"), "/var/mail/.echo.txt.quillet-append");
}

TEST_F(AppendRecordTest, AWholeWriteLeavesNoRecord) {
  TornWrite(10, 10);
  EndAppendRecord(output_);
  EXPECT_FALSE(RecordLeft());
  EXPECT_EQ(RepairTornAppend(output_, file_), 0);
  EXPECT_EQ(dir_.Read("out.txt"), std::string(10, 'x'));
}

TEST_F(AppendRecordTest, OnlyATearThatTheRecordProvesIsCut) {
  struct Case {
    const char* what;
    std::size_t size;
    std::size_t landed;
    std::string key;  // a line of the record changed, or nothing
    std::string value;
    std::int64_t cut;
    bool record_left;
  };
  const Case cases[] = {
      {"a write cut short by this process's earlier self", 8192, 4096, "", "", 4096, false},
      {"the write landed whole before its writer ended", 100, 100, "", "", 0, false},
      {"nothing of the write landed", 100, 0, "", "", 0, false},
      {"a writer on another host may still be at work", 100, 40, "host", "elsewhere", 0, true},
      {"the record names another file", 100, 40, "file", "1 2", 0, false},
      {"a record cut short while it was written", 100, 40, "to", "12x", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(platform::TruncateHostFile(file_, 0), 0);
    ASSERT_EQ(platform::WriteHostFile(file_, "kept\n"), 0);
    TornWrite(c.size, c.landed);
    if (!c.key.empty()) Edit(c.key, c.value);
    EXPECT_EQ(RepairTornAppend(output_, file_), c.cut);
    EXPECT_EQ(dir_.Read("out.txt").size(), 5 + c.landed - static_cast<std::size_t>(c.cut));
    EXPECT_EQ(dir_.Read("out.txt").substr(0, 5), "kept\n");
    EXPECT_EQ(RecordLeft(), c.record_left);
    EndAppendRecord(output_);
  }
}

// A process that surely runs (init) and links of the user's own are POSIX
// things.
#if !defined(_WIN32)
TEST_F(AppendRecordTest, TheRecordOfALiveWriterIsLeftAlone) {
  TornWrite(100, 40);
  // The test's parent process runs, and is not this one.
  Edit("process", "1");
  EXPECT_EQ(RepairTornAppend(output_, file_), 0);
  EXPECT_EQ(dir_.Read("out.txt").size(), 40u);
  EXPECT_TRUE(RecordLeft());
}

TEST_F(AppendRecordTest, ARecordThatIsNoPlainFileOfTheUsersIsNoRecord) {
  TornWrite(100, 40);
  fs::rename(dir_.File(".out.txt.quillet-append"), dir_.File("elsewhere"));
  fs::create_symlink(dir_.File("elsewhere"), dir_.File(".out.txt.quillet-append"));
  EXPECT_EQ(RepairTornAppend(output_, file_), 0);
  EXPECT_EQ(dir_.Read("out.txt").size(), 40u);
}
#endif

TEST(GroupedCountTest, GroupsThousands) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1532), "1,532");
  EXPECT_EQ(GroupedCount(1234567), "1,234,567");
}

}  // namespace
}  // namespace quillet
