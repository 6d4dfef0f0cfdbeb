// Win32 error codes are taken to the codes of the MS-DOS-era number space
// that the system's messages know. The low Win32 codes are the MS-DOS codes
// themselves (2 file not found, 3 path not found, 5 access denied, 17 not
// the same device); the rest go by meaning, as the errno table does on
// POSIX: every refusal (sharing and lock violations, an existing entry, a
// directory where a file was meant) is "access denied", every exhausted
// space is "disk full", every malformed or unreachable name is "path not
// found".
#include <string>

#include <windows.h>

#include "platform/os_error.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

constexpr std::int16_t kInvalidFunction = 1;
constexpr std::int16_t kFileNotFound = 2;
constexpr std::int16_t kPathNotFound = 3;
constexpr std::int16_t kTooManyOpenFiles = 4;
constexpr std::int16_t kAccessDenied = 5;
constexpr std::int16_t kInvalidHandle = 6;
constexpr std::int16_t kNotEnoughMemory = 8;
constexpr std::int16_t kInvalidAccessCode = 12;
constexpr std::int16_t kCannotRemoveCurrentDirectory = 16;
constexpr std::int16_t kNotSameDevice = 17;
constexpr std::int16_t kNoMoreFiles = 18;
constexpr std::int16_t kDiskReadError = 100;
constexpr std::int16_t kDiskFull = 101;
constexpr std::int16_t kWriteProtected = 150;
constexpr std::int16_t kDriveNotReady = 152;
constexpr std::int16_t kCrcError = 154;
constexpr std::int16_t kSeekError = 156;
constexpr std::int16_t kUnknownMedia = 157;
constexpr std::int16_t kSectorNotFound = 158;
constexpr std::int16_t kWriteFault = 160;
constexpr std::int16_t kReadFault = 161;
constexpr std::int16_t kHardwareFailure = 162;

// Not in every edition of the SDK's headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// Whether the directory that would hold `path` is missing or is no directory.
bool DirectoryMissing(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos || slash == 0) return false;
  std::string_view dir = path.substr(0, slash);
  if (dir.size() == 2 && dir[1] == ':') return false;  // the root of a drive
  const DWORD attributes = ::GetFileAttributesW(HostPath(dir).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether a part of `path` is longer than any name the file systems of
// Windows take (255 characters): such a path cannot exist, whatever the
// host says of it.
bool NameTooLong(std::string_view path) {
  const std::wstring wide = WideFromName(path);
  std::size_t part = 0;
  for (const wchar_t c : wide) {
    part = c == L'/' || c == L'\\' ? 0 : part + 1;
    if (part > 255) return true;
  }
  return false;
}

}  // namespace

std::int16_t OsErrorCode(int error_number, OsAction action) {
  switch (static_cast<DWORD>(error_number)) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
      return kInvalidFunction;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_FILE_READ_ONLY:
      return kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return kInvalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return kNotEnoughMemory;
    case ERROR_INVALID_ACCESS:
      return kInvalidAccessCode;
    case ERROR_CURRENT_DIRECTORY:
      return kCannotRemoveCurrentDirectory;
    case ERROR_NOT_SAME_DEVICE:
      return kNotSameDevice;
    case ERROR_NO_MORE_FILES:
      return kNoMoreFiles;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kErrorDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return kDiskFull;
    case ERROR_WRITE_PROTECT:
      return kWriteProtected;
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
      return kDriveNotReady;
    case ERROR_CRC:
      return kCrcError;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
      return kSeekError;
    case ERROR_UNRECOGNIZED_MEDIA:
      return kUnknownMedia;
    case ERROR_SECTOR_NOT_FOUND:
      return kSectorNotFound;
    case ERROR_WRITE_FAULT:
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return kWriteFault;
    case ERROR_READ_FAULT:
      return kReadFault;
    case ERROR_GEN_FAILURE:
    case ERROR_BUSY:
    case ERROR_BUSY_DRIVE:
      return kHardwareFailure;
    case ERROR_IO_DEVICE:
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
  if (static_cast<DWORD>(error_number) == ERROR_FILE_NOT_FOUND &&
      (DirectoryMissing(path) || NameTooLong(path))) {
    return kPathNotFound;
  }
  return OsErrorCode(error_number, action);
}

}  // namespace quillet::platform
