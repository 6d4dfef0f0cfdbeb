// errno values are taken to the codes of the MS-DOS-era number space that the
// system's messages know, by meaning: a missing entry is "file not found"
// unless its directory is missing, every refusal of the host (permissions, a
// read-only file system, a directory where a file was meant, a busy
// executable) is "access denied", every exhausted space is "disk full".
#include <cerrno>
#include <string>

#include <sys/stat.h>

#include "platform/os_error.h"

namespace quillet::platform {
namespace {

constexpr std::int16_t kFileNotFound = 2;
constexpr std::int16_t kPathNotFound = 3;
constexpr std::int16_t kTooManyOpenFiles = 4;
constexpr std::int16_t kAccessDenied = 5;
constexpr std::int16_t kInvalidHandle = 6;
constexpr std::int16_t kNotEnoughMemory = 8;
constexpr std::int16_t kInvalidFunction = 1;
constexpr std::int16_t kNotSameDevice = 17;
constexpr std::int16_t kDiskReadError = 100;
constexpr std::int16_t kDiskFull = 101;
constexpr std::int16_t kSeekError = 156;
constexpr std::int16_t kDriveNotReady = 152;
constexpr std::int16_t kWriteFault = 160;
constexpr std::int16_t kReadFault = 161;
constexpr std::int16_t kHardwareFailure = 162;

// Whether the directory that would hold `path` is missing or is no directory.
bool DirectoryMissing(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  const std::string dir(path.substr(0, slash));
  struct stat info {};
  return ::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

}  // namespace

std::int16_t OsErrorCode(int error_number, OsAction action) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EINVAL:
      return kInvalidFunction;
    case EXDEV:
      return kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ESPIPE:
      return kSeekError;
    case ENXIO:
    case ENODEV:
      return kDriveNotReady;
    case EBUSY:
    case EAGAIN:
      return kHardwareFailure;
    case EPIPE:
      return kWriteFault;
    case EIO:
      return action == OsAction::kWrite ? kWriteFault : kDiskReadError;
    default:
      break;
  }
  switch (action) {
    case OsAction::kRead:
      return kReadFault;
    case OsAction::kWrite:
      return kWriteFault;
    case OsAction::kOpen:
    case OsAction::kOther:
      break;
  }
  return kHardwareFailure;
}

std::int16_t PathErrorCode(int error_number, std::string_view path, OsAction action) {
  if (error_number == ENOENT && DirectoryMissing(path)) return kPathNotFound;
  return OsErrorCode(error_number, action);
}

}  // namespace quillet::platform
