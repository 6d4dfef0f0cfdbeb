/*
 * Holds the Win32 mapping to the same literal numbers as the errno one, so callers can treat a
 * failure alike on both systems. The path cases use a real temporary directory, since the result
 * depends on the attributes of the parent.
 */
#include "platform/os_error.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

TEST(OsErrorWindowsTest, EveryKnownWin32ErrorHasTheCodeOfItsPosixCounterpart) {
  struct Case {
    DWORD error;
    OsAction action;
    std::int16_t code;
  };
  // ERROR_IO_DEVICE plays the part of EIO: the action decides between 100 and 160. Write
  // protection has its own code, 150, where POSIX folds EROFS into 5.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, OsAction::kOpen, 2},
      {ERROR_PATH_NOT_FOUND, OsAction::kOpen, 3},
      {ERROR_INVALID_NAME, OsAction::kOpen, 3},
      {ERROR_FILENAME_EXCED_RANGE, OsAction::kOpen, 3},
      {ERROR_BAD_NETPATH, OsAction::kOpen, 3},
      {ERROR_TOO_MANY_OPEN_FILES, OsAction::kOpen, 4},
      {ERROR_ACCESS_DENIED, OsAction::kOpen, 5},
      {ERROR_SHARING_VIOLATION, OsAction::kOpen, 5},
      {ERROR_LOCK_VIOLATION, OsAction::kWrite, 5},
      {ERROR_ALREADY_EXISTS, OsAction::kOther, 5},
      {ERROR_WRITE_PROTECT, OsAction::kWrite, 150},
      {ERROR_INVALID_HANDLE, OsAction::kRead, 6},
      {ERROR_NOT_SAME_DEVICE, OsAction::kOther, 17},
      {ERROR_DISK_FULL, OsAction::kWrite, 101},
      {ERROR_HANDLE_DISK_FULL, OsAction::kWrite, 101},
      {1295, OsAction::kWrite, 101},  // the disk quota is used up
      {ERROR_IO_DEVICE, OsAction::kRead, 100},
      {ERROR_IO_DEVICE, OsAction::kWrite, 160},
      {ERROR_BROKEN_PIPE, OsAction::kWrite, 160},
      {ERROR_NOT_READY, OsAction::kOpen, 152},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsErrorCode(static_cast<int>(c.error), c.action), c.code) << "error " << c.error;
  }
  // 0x7fff matches no case, so these reach the fallback by action; an open has no fault code of
  // its own and gets 162.
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kRead), 161);
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kWrite), 160);
  EXPECT_EQ(OsErrorCode(0x7fff, OsAction::kOpen), 162);
}

TEST(OsErrorWindowsTest, MissingFileIsPathNotFoundWhenItsDirectoryIsMissing) {
  testing::TempDir dir;
  dir.Write("plain", "x");
  const int missing = ERROR_FILE_NOT_FOUND;
  EXPECT_EQ(PathErrorCode(missing, dir.File("missing"), OsAction::kOpen), 2);
  EXPECT_EQ(PathErrorCode(missing, dir.File("nodir\\missing"), OsAction::kOpen), 3);
  // Either separator ends the directory part; here it names a regular file, hence 3.
  EXPECT_EQ(PathErrorCode(missing, dir.File("plain/missing"), OsAction::kOpen), 3);
  // A drive-relative name has no separator, so no directory is looked up.
  EXPECT_EQ(PathErrorCode(missing, "C:missing", OsAction::kOpen), 2);
}

}  // namespace
}  // namespace quillet::platform
