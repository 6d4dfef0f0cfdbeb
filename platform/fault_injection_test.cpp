#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/durable_files.h"
#include "platform/file_system.h"
#include "platform/threads.h"
#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("file.txt", "x");
    dir_.Write("dir/inner.txt", "y");
    dir_.Write("dirt/other.txt", "z");
  }

  std::string File(std::string_view name) const { return dir_.File(name); }

  // Opens `name` as `how` and closes it again; the code of the open.
  static std::int16_t Open(const std::string& name, HostOpen how) {
    HostFile file;
    const std::int16_t code = OpenHostFile(name, how, file);
    if (code == 0) (void)CloseHostFile(file);
    return code;
  }

  quillet::testing::TempDir dir_;
};

TEST_F(FaultInjectionTest, ADenialCoversItsFileOrItsDirectoryAndNothingBeside) {
  struct Case {
    std::string denied;
    FileAccess denied_access;
    std::string asked;
    FileAccess asked_access;
    bool refused;
  };
  const std::string dir = File("dir");
  const std::vector<Case> cases = {
      {File("file.txt"), FileAccess::kRead, File("file.txt"), FileAccess::kRead, true},
      {File("file.txt"), FileAccess::kRead, File("file.txt"), FileAccess::kChange, false},
      {File("file.txt"), FileAccess::kChange, File("file.txt"), FileAccess::kChange, true},
      {File("file.txt"), FileAccess::kRead, File("file.txt.bak"), FileAccess::kRead, false},
      {File("file"), FileAccess::kRead, File("file.txt"), FileAccess::kRead, false},
      {dir + "/", FileAccess::kChange, dir + "/inner.txt", FileAccess::kChange, true},
      {dir + "/", FileAccess::kChange, dir + "/sub/deeper.txt", FileAccess::kChange, true},
      {dir + "/", FileAccess::kChange, dir + "/", FileAccess::kChange, true},
      {dir + "/", FileAccess::kChange, dir, FileAccess::kChange, true},
      {dir + "/", FileAccess::kChange, File("dirt/other.txt"), FileAccess::kChange, false},
      {dir + "/", FileAccess::kChange, dir + "/inner.txt", FileAccess::kRead, false},
      {dir + "\\", FileAccess::kRead, dir + "\\inner.txt", FileAccess::kRead, true},
      {dir, FileAccess::kRead, dir + "/inner.txt", FileAccess::kRead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.denied + " asked " + c.asked);
    EXPECT_FALSE(FileAccessDenied(c.asked, c.asked_access));
    {
      const FileAccessDenial denial(c.denied, c.denied_access);
      EXPECT_EQ(FileAccessDenied(c.asked, c.asked_access), c.refused);
    }
    EXPECT_FALSE(FileAccessDenied(c.asked, c.asked_access));
  }
}

// Every file function that reads or changes what a path names answers
// "access denied" for a path denied that way, and acts for any other.
TEST_F(FaultInjectionTest, TheFileFunctionsAnswerAccessDeniedForADeniedPath) {
  {
    const FileAccessDenial denial(File("file.txt"), FileAccess::kRead);
    for (const HostOpen how :
         {HostOpen::kRead, HostOpen::kReadRegular, HostOpen::kReadWrite, HostOpen::kAppend}) {
      EXPECT_EQ(Open(File("file.txt"), how), 5) << static_cast<int>(how);
    }
    EXPECT_EQ(Open(File("file.txt"), HostOpen::kCreate), 0);
    EXPECT_FALSE(IsReadableFile(File("file.txt")));
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(File("file.txt"), bytes), 5);
    EXPECT_EQ(ReadPrivateFile(File("file.txt"), 100, bytes), 5);
    EXPECT_EQ(Open(File("dir/inner.txt"), HostOpen::kRead), 0);
  }
  EXPECT_TRUE(IsReadableFile(File("file.txt")));
  {
    const FileAccessDenial denial(File("dir/"), FileAccess::kChange);
    EXPECT_EQ(Open(File("dir/inner.txt"), HostOpen::kRead), 0);
    for (const HostOpen how : {HostOpen::kReadWrite, HostOpen::kAppend, HostOpen::kCreate}) {
      EXPECT_EQ(Open(File("dir/inner.txt"), how), 5) << static_cast<int>(how);
    }
    EXPECT_EQ(Open(File("dir/new.txt"), HostOpen::kCreate), 5);
    EXPECT_EQ(DeleteHostFile(File("dir/inner.txt")), 5);
    EXPECT_EQ(RenameHostFile(File("dir/inner.txt"), File("moved.txt")), 5);
    EXPECT_EQ(RenameHostFile(File("file.txt"), File("dir/file.txt")), 5);
    EXPECT_EQ(MakeHostDirectory(File("dir/sub")), 5);
    EXPECT_EQ(RemoveHostDirectory(File("dir")), 5);
    std::string made;
    EXPECT_EQ(MakeUniqueDirectory(File("dir/new-"), made), 5);
    HostFile file;
    std::string temporary;
    EXPECT_EQ(CreateFileBeside(File("dir/inner.txt"), "", file, temporary), 5);
    EXPECT_EQ(WritePrivateFile(File("dir/record"), "r"), 5);
    EXPECT_FALSE(IsWritableDirectory(File("dir/")));
    EXPECT_FALSE(IsWritableDirectory(File("dir")));
    EXPECT_TRUE(IsWritableDirectory(dir_.path()));
    std::vector<std::string> files;
    EXPECT_EQ(ListDirectoryFiles(File("dir"), files), 0);
    EXPECT_EQ(files, std::vector<std::string>{"inner.txt"});
  }
  {
    const FileAccessDenial denial(File("dir/"), FileAccess::kRead);
    std::vector<std::string> files;
    EXPECT_EQ(ListDirectoryFiles(File("dir"), files), 5);
  }
  EXPECT_EQ(dir_.Read("dir/inner.txt"), "y");
  EXPECT_EQ(DeleteHostFile(File("dir/inner.txt")), 0);
  EXPECT_EQ(RemoveHostDirectory(File("dir")), 0);
}

TEST(PlatformThreadsTest, StartsAfterTheAllowedOnesAreRefusedAsManyAsArmed) {
  std::vector<bool> started;
  int refused = 0;
  {
    const ThreadStartRefusal refusing(1, 2);
    for (int i = 0; i < 5; ++i) {
      std::thread thread;
      bool ran = false;
      started.push_back(StartThread(thread, [&ran] { ran = true; }));
      if (thread.joinable()) thread.join();
      EXPECT_EQ(ran, started.back()) << i;
    }
    refused = refusing.Refused();
  }
  EXPECT_EQ(started, (std::vector<bool>{true, false, false, true, true}));
  EXPECT_EQ(refused, 2);
  std::thread thread;
  EXPECT_TRUE(StartThread(thread, [] {}));
  thread.join();
}

}  // namespace
}  // namespace quillet::platform
