/*
 * Holds the errno mapping to literal code numbers, so a changed constant behind a covered errno
 * fails here. The path-aware variant runs against a real temporary directory, because its answer
 * depends on what stat finds there.
 */
#include "platform/os_error.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

TEST(OsErrorTest, EveryKnownErrnoHasItsCode) {
  struct Case {
    int error_number;
    OsAction action;
    std::int16_t code;
  };
  // EIO is the one errno listed whose code turns on the action: 160 for a write, otherwise 100,
  // even for an open.
  const Case cases[] = {
      {ENOENT, OsAction::kOpen, 2},       {ENOTDIR, OsAction::kOpen, 3},
      {ENAMETOOLONG, OsAction::kOpen, 3}, {ELOOP, OsAction::kOpen, 3},
      {EMFILE, OsAction::kOpen, 4},       {ENFILE, OsAction::kOpen, 4},
      {EACCES, OsAction::kOpen, 5},       {EPERM, OsAction::kOther, 5},
      {EROFS, OsAction::kWrite, 5},       {EISDIR, OsAction::kOpen, 5},
      {ETXTBSY, OsAction::kOpen, 5},      {EBADF, OsAction::kRead, 6},
      {EXDEV, OsAction::kOther, 17},      {ENOSPC, OsAction::kWrite, 101},
      {EDQUOT, OsAction::kWrite, 101},    {EFBIG, OsAction::kWrite, 101},
      {EIO, OsAction::kRead, 100},        {EIO, OsAction::kWrite, 160},
      {EIO, OsAction::kOpen, 100},        {EPIPE, OsAction::kWrite, 160},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsErrorCode(c.error_number, c.action), c.code) << "errno " << c.error_number;
  }
}

TEST(OsErrorTest, UnknownErrnoIsNeverSuccess) {
  // No case matches 0x7fff, so the action alone picks the code.
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kRead), 161);
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kWrite), 160);
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kOpen), 162);
}

TEST(OsErrorTest, MissingEntryIsPathNotFoundWhenItsDirectoryIsMissing) {
  testing::TempDir dir;
  dir.Write("plain", "x");
  EXPECT_EQ(PathErrorCode(ENOENT, dir.File("missing"), OsAction::kOpen), 2);
  EXPECT_EQ(PathErrorCode(ENOENT, dir.File("nodir/missing"), OsAction::kOpen), 3);
  // The parent exists but is a regular file, which counts as a missing directory.
  EXPECT_EQ(PathErrorCode(ENOENT, dir.File("plain/missing"), OsAction::kOpen), 3);
  // With no slash there is no directory to check, so 2 stands.
  EXPECT_EQ(PathErrorCode(ENOENT, "bare-name", OsAction::kOpen), 2);
  // Only ENOENT triggers the directory check.
  EXPECT_EQ(PathErrorCode(EACCES, dir.File("nodir/missing"), OsAction::kOpen), 5);
}

}  // namespace
}  // namespace quillet::platform
