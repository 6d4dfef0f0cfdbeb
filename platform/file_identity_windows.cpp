// File identity on Windows: a regular file is known by its volume's serial
// number and its file index (the inode of NTFS); a missing one by its full
// path, which GetFullPathNameW makes without the file existing.
#include <windows.h>

#include "platform/file_identity.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

FileIdentity OfHandle(HANDLE handle) {
  FileIdentity identity;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return identity;
  }
  identity.kind = FileIdentity::Kind::kRegular;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return identity;
}

std::string FullPath(std::string_view name) {
  const std::wstring wide = HostPath(name);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return {};
  full.resize(got);
  return ProgramPath(full);
}

}  // namespace

FileIdentity IdentifyFile(std::string_view name) {
  const HANDLE handle = ::CreateFileW(HostPath(name).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FileIdentity identity;
  if (handle != INVALID_HANDLE_VALUE) {
    identity = OfHandle(handle);
    ::CloseHandle(handle);
  } else {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      identity.kind = FileIdentity::Kind::kMissing;
    }
  }
  identity.path = FullPath(name);
  return identity;
}

FileIdentity IdentifyStream(StandardStream stream) {
  const DWORD which = stream == StandardStream::kInput    ? STD_INPUT_HANDLE
                      : stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE
                                                          : STD_ERROR_HANDLE;
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return {};
  return OfHandle(handle);
}

std::string RealPath(std::string_view name) {
  if (name.empty()) return {};
  const HANDLE handle = ::CreateFileW(HostPath(name).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  // The path the handle was opened at, links resolved, in the letter case
  // of the entries on the disk.
  constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD size = ::GetFinalPathNameByHandleW(handle, nullptr, 0, kForm);
  std::wstring path(size, L'\0');
  const DWORD got = size == 0 ? 0 : ::GetFinalPathNameByHandleW(handle, path.data(), size, kForm);
  ::CloseHandle(handle);
  if (got == 0 || got >= size) return {};
  path.resize(got);
  return ProgramPath(path);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  using Kind = FileIdentity::Kind;
  if (a.kind == Kind::kOther || b.kind == Kind::kOther) return false;
  if (a.kind == Kind::kRegular && b.kind == Kind::kRegular) {
    return a.device == b.device && a.inode == b.inode;
  }
  // Names compare without regard to letter case, as Windows does.
  return !a.path.empty() &&
         ::lstrcmpiW(WideFromUtf8(a.path).c_str(), WideFromUtf8(b.path).c_str()) == 0;
}

}  // namespace quillet::platform
