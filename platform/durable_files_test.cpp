// What a name to be replaced stands for among other users' names, and the
// temporary files that a replacement makes and a later run sweeps away.
#include "platform/durable_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/lock_holder.h"
#include "testing/privileges.h"
#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;
using Kind = ReplaceTarget::Kind;

class DurableFilesTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(DurableFilesTest, ALinkIsFollowedOnlyWhereNobodyElseCanHavePlantedIt) {
  int other = -1;
  int other_group = -1;
  if (!testing::OtherUser(other, other_group)) {
    GTEST_SKIP() << "another user's link needs the tests to run as root, and a user \"nobody\"";
  }
  dir_.Write("victim.txt", "mine\n");
  struct Case {
    const char* what;
    fs::perms dir_mode;
    bool others_link;
    std::int16_t code;
    Kind kind;
    std::string path;  // relative to the directory; empty: the victim's
  };
  const fs::perms open_dir = fs::perms::all;
  const fs::perms sticky_dir = fs::perms::all | fs::perms::sticky_bit;
  const Case cases[] = {
      {"the user's link in a private directory", fs::perms::owner_all, false, 0, Kind::kRegular,
       ""},
      {"the user's link where others may write: the link is replaced", open_dir, false, 0,
       Kind::kRegular, "d/r.txt"},
      {"the user's link in a sticky directory", sticky_dir, false, 0, Kind::kRegular, ""},
      {"another user's link where others may write: the link is replaced", open_dir, true, 0,
       Kind::kRegular, "d/r.txt"},
      {"another user's link in a sticky directory: refused", sticky_dir, true, kPlantedName,
       Kind::kMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.File("d"));
    fs::create_directory(dir_.File("d"));
    fs::create_symlink(dir_.File("victim.txt"), dir_.File("d/r.txt"));
    if (c.others_link) {
      ASSERT_TRUE(testing::GiveTo(dir_.File("d/r.txt"), other, other_group));
    }
    fs::permissions(dir_.File("d"), c.dir_mode);
    ReplaceTarget target;
    ASSERT_EQ(FindReplaceTarget(dir_.File("d/r.txt"), target), c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.path, c.path.empty() ? dir_.File("victim.txt") : dir_.File(c.path));
  }
}

TEST_F(DurableFilesTest, WhatIsNoRegularFileIsWrittenInto) {
  struct Case {
    std::string name;
    Kind kind;
  };
  const Case cases[] = {
      {"/dev/null", Kind::kOther},
      {"/dev/stdout", Kind::kOther},
      {dir_.File("missing.txt"), Kind::kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceTarget target;
    ASSERT_EQ(FindReplaceTarget(c.name, target), 0);
    EXPECT_EQ(target.kind, c.kind);
  }
  ReplaceTarget target;
  EXPECT_EQ(FindReplaceTarget(dir_.path(), target), 5);  // a directory
}

TEST_F(DurableFilesTest, TemporaryFilesAreMarkedAndOnlyThoseOfEndedWritersAreSwept) {
  HostFile file;
  std::string temporary;
  ASSERT_EQ(CreateFileBeside(dir_.File("s.ini"), "", file, temporary), 0);
  EXPECT_EQ(fs::path(temporary).filename().string().rfind(".s.ini.quillet-", 0), 0u) << temporary;
  EXPECT_TRUE(IsTemporaryName(temporary));
  for (const char* name : {"s.ini", ".s.ini.quillet-12.txt", ".quillet-12.tmp", ".s.quillet-x.tmp",
                           "s.ini.quillet-12.tmp"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
  // Another process's: one that has ended, one that still holds its file,
  // and one of another user.
  dir_.Write(".a.ini.quillet-4000001.tmp", "ended");
  dir_.Write(".b.ini.quillet-4000002-3.tmp", "live");
  dir_.Write(".c.ini.quillet-4000003.tmp", "another user's");
  int other = -1;
  int other_group = -1;
  const bool two_users =
      testing::OtherUser(other, other_group) &&
      testing::GiveTo(dir_.File(".c.ini.quillet-4000003.tmp"), other, other_group);
  const testing::LockHolder live(dir_.File(".b.ini.quillet-4000002-3.tmp"));
  ASSERT_TRUE(live.Ready());
  int removed = 0;
  RemoveAbandonedTemporaries(dir_.path(), removed);
  EXPECT_EQ(removed, two_users ? 1 : 2);
  EXPECT_FALSE(fs::exists(dir_.File(".a.ini.quillet-4000001.tmp")));
  EXPECT_TRUE(fs::exists(dir_.File(".b.ini.quillet-4000002-3.tmp")));
  EXPECT_EQ(fs::exists(dir_.File(".c.ini.quillet-4000003.tmp")), two_users);
  EXPECT_TRUE(fs::exists(temporary));  // this process's own
  (void)CloseHostFile(file);
}

TEST_F(DurableFilesTest, ANewFileTakesOnlyTheUsersOwnPermissionBits) {
  dir_.Write("old.txt", "x");
  fs::permissions(dir_.File("old.txt"),
                  fs::perms::owner_all | fs::perms::set_uid | fs::perms::set_gid);
  HostFile file;
  std::string temporary;
  ASSERT_EQ(CreateFileBeside(dir_.File("old.txt"), dir_.File("old.txt"), file, temporary), 0);
  EXPECT_EQ(fs::status(temporary).permissions(), fs::perms::owner_all);
  (void)CloseHostFile(file);
}

}  // namespace
}  // namespace quillet::platform
