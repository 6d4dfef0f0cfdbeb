// Durable files on Windows: CREATE_NEW keeps two instances from ever
// writing into one new file, FlushFileBuffers puts the bytes on the disk
// before the rename (MoveFileEx with MOVEFILE_WRITE_THROUGH, which returns
// only once the rename is on the disk) makes them the file. The new file
// takes the access list of the file it replaces, where the old one had an
// access list of its own.
//
// A link (a reparse point) is never followed by a replacement: on Windows
// the owner of a link cannot be weighed against the user cheaply, so the
// new file always takes the link's own place. A temporary file is locked
// (the byte far beyond its end that LockHostFile locks) while its writer
// lives; a sweep removes only those whose lock it can take.
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/durable_files.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(HostFile file) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file.descriptor));
}

constexpr std::string_view kTemporaryMark = ".quillet-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

std::string TemporaryName(std::string_view target, int attempt) {
  const std::size_t slash = LastSeparator(target);
  std::string name =
      slash == std::string_view::npos ? std::string() : std::string(target.substr(0, slash + 1));
  name += '.';
  name += slash == std::string_view::npos ? target : target.substr(slash + 1);
  name += kTemporaryMark;
  name += std::to_string(::GetCurrentProcessId());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += kTemporaryEnd;
  return name;
}

unsigned long TemporaryProcess(std::string_view name) {
  name.remove_suffix(kTemporaryEnd.size());
  std::string number(name.substr(name.rfind(kTemporaryMark) + kTemporaryMark.size()));
  number = number.substr(0, number.find('-'));
  return std::strtoul(number.c_str(), nullptr, 10);
}

bool LockNow(HANDLE handle) {
  OVERLAPPED place{};
  place.Offset = kLockOffsetLow;
  place.OffsetHigh = kLockOffsetHigh;
  return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &place) != 0;
}

// Gives `handle` the access list of the file `like`; nothing when that
// cannot be read (the new file keeps what its directory hands down).
void CopyAccessList(const std::wstring& like, HANDLE handle) {
  DWORD size = 0;
  (void)::GetFileSecurityW(like.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return;
  std::vector<unsigned char> descriptor(size);
  if (::GetFileSecurityW(like.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ==
      0) {
    return;
  }
  (void)::SetKernelObjectSecurity(handle, DACL_SECURITY_INFORMATION, descriptor.data());
}

}  // namespace

std::int16_t CreateFileBeside(std::string_view target, std::string_view permissions_of,
                              HostFile& file, std::string& temporary) {
  file = HostFile{};
  temporary.clear();
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string name;
  DWORD error = NO_ERROR;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(target, attempt);
    // A new entry changes the directory: a test may deny it as the host would.
    if (FileAccessDenied(name, FileAccess::kChange)) {
      return OsErrorCode(ERROR_ACCESS_DENIED, OsAction::kOpen);
    }
    handle = ::CreateFileW(HostPath(name).c_str(), GENERIC_WRITE | WRITE_DAC, kShareAll, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return PathErrorCode(static_cast<int>(error), name, OsAction::kOpen);
  }
  (void)LockNow(handle);
  if (!permissions_of.empty()) {
    const std::wstring like = HostPath(permissions_of);
    const DWORD attributes = ::GetFileAttributesW(like.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      CopyAccessList(like, handle);
    }
  }
  file.descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  temporary = name;
  return 0;
}

std::int16_t SyncHostFile(HostFile file) {
  if (::FlushFileBuffers(HandleOf(file)) == 0) {
    return OsErrorCode(static_cast<int>(::GetLastError()), OsAction::kWrite);
  }
  return 0;
}

std::int16_t SyncDirectoryOf(std::string_view /*name*/) {
  // A directory cannot be flushed on Windows; the renames of the program
  // are written through (MOVEFILE_WRITE_THROUGH) instead.
  return 0;
}

// Windows has no sticky directories that everyone shares this way.
bool IsPlantedName(std::string_view /*name*/) { return false; }

std::int16_t FindReplaceTarget(std::string_view name, ReplaceTarget& target) {
  target = ReplaceTarget{};
  target.path = std::string(name);
  const std::wstring host = HostPath(name);
  const DWORD attributes = ::GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    // A device name (NUL, CON, \\.\pipe\x) has no attributes to show.
    const HANDLE handle = ::CreateFileW(host.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return PathErrorCode(static_cast<int>(error), name, OsAction::kOpen);
    }
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    ::CloseHandle(handle);
    target.kind = disk ? ReplaceTarget::Kind::kRegular : ReplaceTarget::Kind::kOther;
    return 0;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    target.kind = ReplaceTarget::Kind::kRegular;  // the link itself
    return 0;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return OsErrorCode(ERROR_ACCESS_DENIED, OsAction::kOpen);
  }
  target.kind = ReplaceTarget::Kind::kRegular;
  return 0;
}

bool IsTemporaryName(std::string_view name) {
  const std::size_t slash = LastSeparator(name);
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporaryEnd)) return false;
  name.remove_suffix(kTemporaryEnd.size());
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  const std::string_view number = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = number.find('-');
  const std::string_view pid = number.substr(0, dash);
  const std::string_view attempt =
      dash == std::string_view::npos ? std::string_view("0") : number.substr(dash + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(pid) && digits(attempt);
}

void RemoveAbandonedTemporaries(std::string_view dir, int& removed) {
  removed = 0;
  std::string path = dir.empty() ? std::string(".") : std::string(dir);
  if (path.back() != '/' && path.back() != '\\') path += '/';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(HostPath(path + ".*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string name = Utf8FromWide(entry.cFileName);
    if (!IsTemporaryName(name) || TemporaryProcess(name) == ::GetCurrentProcessId()) continue;
    if (FileAccessDenied(path + name, FileAccess::kChange)) continue;
    const std::wstring file = HostPath(path + name);
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | DELETE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    if (LockNow(handle)) {
      FILE_DISPOSITION_INFO gone{};
      gone.DeleteFile = TRUE;
      if (::SetFileInformationByHandle(handle, FileDispositionInfo, &gone, sizeof gone) != 0) {
        ++removed;
      }
    }
    ::CloseHandle(handle);
  } while (::FindNextFileW(search, &entry) != 0);
  ::FindClose(search);
}

}  // namespace quillet::platform
