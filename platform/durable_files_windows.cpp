// Durable files on Windows: CREATE_NEW keeps two instances from ever
// writing into one new file, FlushFileBuffers puts the bytes on the disk
// before the rename (MoveFileEx with MOVEFILE_WRITE_THROUGH, which returns
// only once the rename is on the disk) makes them the file. The new file
// takes the access list of the file it replaces, where the old one had an
// access list of its own.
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

std::string TemporaryName(std::string_view target, int attempt) {
  std::string name(target);
  name += '.';
  name += std::to_string(::GetCurrentProcessId());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".tmp";
  return name;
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

std::string LinkTarget(std::string_view name) {
  std::string path(name);
  const std::wstring host = HostPath(path);
  const DWORD attributes = ::GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // Opening follows the link to its end; the handle's name is then the
  // file's own.
  const HANDLE handle = ::CreateFileW(host.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A link that leads nowhere is replaced as the name it is.
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD got = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                          static_cast<DWORD>(final_path.size()), VOLUME_NAME_DOS);
  if (got >= final_path.size()) {
    final_path.resize(got + 1);
    got = ::GetFinalPathNameByHandleW(handle, final_path.data(),
                                      static_cast<DWORD>(final_path.size()), VOLUME_NAME_DOS);
  }
  ::CloseHandle(handle);
  if (got == 0 || got >= final_path.size()) return path;
  final_path.resize(got);
  return ProgramPath(final_path);
}

}  // namespace quillet::platform
