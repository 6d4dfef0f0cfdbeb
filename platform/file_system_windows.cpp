// Files and directories on Windows, through the wide Win32 API.
//
// A HostFile's descriptor holds the file's handle: Windows keeps handles
// within 32 bits (sign-extended on 64-bit systems, so that 32- and 64-bit
// processes can share them), and INVALID_HANDLE_VALUE is -1, the descriptor
// of no file. Files are opened with every sharing mode, so that other
// programs (and a second instance) may read, write, rename and delete them
// as they may on POSIX. A file opened for appending writes only at its end
// (FILE_APPEND_DATA), each write in one piece, as O_APPEND does.
//
// Windows byte-range locks are mandatory: a locked range refuses the reads
// and writes of every other handle. The lock of LockHostFile therefore
// covers one byte far beyond any file's end, which no read or write ever
// touches: only those who lock the same byte wait for each other, as with
// the advisory locks of POSIX.
//
// An access that a test denies (fault_injection.h) is refused as the host
// refuses it, with ERROR_ACCESS_DENIED.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How long a rename waits for another process to let go of its target.
constexpr int kRenameAttempts = 50;
constexpr DWORD kRenameRetryMs = 10;
// One WriteFile or ReadFile moves at most this much.
constexpr std::size_t kChunk = std::size_t{1} << 30;

HANDLE HandleOf(HostFile file) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file.descriptor));
}

int DescriptorOf(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

int LastError() { return static_cast<int>(::GetLastError()); }

std::int16_t Denied(OsAction action) { return OsErrorCode(ERROR_ACCESS_DENIED, action); }

// The byte that LockHostFile locks: the last one a file could ever have.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

OVERLAPPED LockPlace() {
  OVERLAPPED place{};
  place.Offset = kLockOffsetLow;
  place.OffsetHigh = kLockOffsetHigh;
  return place;
}

// Whether the file behind `handle` has been deleted since it was opened (its
// name is gone, or goes when the last handle closes).
bool DeletedSinceOpened(HANDLE handle) {
  FILE_STANDARD_INFO info{};
  if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) == 0) {
    return false;
  }
  return info.DeletePending != 0 || info.NumberOfLinks == 0;
}

std::string& ArgumentZero() {
  static std::string argument;
  return argument;
}

HANDLE OpenPath(std::string_view name, DWORD access, DWORD disposition) {
  return ::CreateFileW(HostPath(name).c_str(), access, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsDirectoryHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::int16_t OpenHostFile(std::string_view name, HostOpen how, HostFile& file) {
  file = HostFile{};
  if (name.empty()) {
    const bool reading = how == HostOpen::kRead || how == HostOpen::kReadRegular;
    if (StandardStreamWasClosed(reading ? StandardStream::kInput : StandardStream::kOutput)) {
      return OsErrorCode(ERROR_INVALID_HANDLE, OsAction::kOpen);
    }
    const HANDLE standard = ::GetStdHandle(reading ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
      return OsErrorCode(ERROR_INVALID_HANDLE, OsAction::kOpen);
    }
    file.descriptor = DescriptorOf(standard);
    file.standard = true;
    return 0;
  }
  if (OpenDenied(name, how)) return Denied(OsAction::kOpen);
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (how) {
    case HostOpen::kRead:
    case HostOpen::kReadRegular:
      break;
    case HostOpen::kReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    case HostOpen::kAppend:
      // Read access too: the appender looks at the file's last bytes.
      // Created when missing, never truncated: two instances that both find
      // the file missing must not wipe what the other has written.
      access = GENERIC_READ | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
      disposition = OPEN_ALWAYS;
      break;
    case HostOpen::kCreate:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case HostOpen::kWriteInto:
      access = GENERIC_WRITE;
      break;
  }
  const HANDLE handle = OpenPath(name, access, disposition);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    // A directory is no file, however the host words its refusal.
    if (IsDirectory(name)) return OsErrorCode(ERROR_ACCESS_DENIED, OsAction::kOpen);
    return PathErrorCode(error, name, OsAction::kOpen);
  }
  if (how == HostOpen::kReadRegular && ::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return kNotARegularFile;
  }
  file.descriptor = DescriptorOf(handle);
  file.appending = how == HostOpen::kAppend;
  return 0;
}

std::int16_t ReadHostFile(HostFile file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD read = 0;
  const auto wanted = static_cast<DWORD>(size < kChunk ? size : kChunk);
  if (::ReadFile(HandleOf(file), buffer, wanted, &read, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    // The writer of a pipe has gone: the end of the stream.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
        error == ERROR_HANDLE_EOF) {
      return 0;
    }
    // A directory opened for reading cannot be read: it is not a file.
    if (error == ERROR_INVALID_FUNCTION && IsDirectoryHandle(HandleOf(file))) {
      return OsErrorCode(ERROR_ACCESS_DENIED, OsAction::kRead);
    }
    return OsErrorCode(static_cast<int>(error), OsAction::kRead);
  }
  got = read;
  return 0;
}

std::int16_t WriteHostFile(HostFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size() < kChunk ? bytes.size() : kChunk);
    if (::WriteFile(HandleOf(file), bytes.data(), size, &written, nullptr) == 0) {
      const int error = LastError();
      if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) NoteBrokenPipe(file.descriptor);
      return OsErrorCode(error, OsAction::kWrite);
    }
    if (written == 0) return OsErrorCode(ERROR_WRITE_FAULT, OsAction::kWrite);
    bytes.remove_prefix(written);
  }
  return 0;
}

std::int16_t CloseHostFile(HostFile& file) {
  const HostFile closing = file;
  file = HostFile{};
  if (closing.descriptor == -1) return OsErrorCode(ERROR_INVALID_HANDLE, OsAction::kOther);
  if (closing.standard) return 0;
  if (::CloseHandle(HandleOf(closing)) == 0) return OsErrorCode(LastError(), OsAction::kWrite);
  return 0;
}

std::int16_t HostFileSize(HostFile file, std::uint64_t& size) {
  size = 0;
  const HANDLE handle = HandleOf(file);
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
    return OsErrorCode(LastError(), OsAction::kOther);
  }
  if (type != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER length{};
  if (::GetFileSizeEx(handle, &length) == 0) return OsErrorCode(LastError(), OsAction::kOther);
  if (length.QuadPart > 0) size = static_cast<std::uint64_t>(length.QuadPart);
  return 0;
}

std::int16_t ReadHostFileAt(HostFile file, std::uint64_t offset, char* buffer, std::size_t size,
                            std::size_t& got) {
  got = 0;
  const HANDLE handle = HandleOf(file);
  // A positioned read moves the file pointer of a synchronous handle; it is
  // put back, so that reading at an offset leaves sequential reads alone.
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  const bool known = ::SetFilePointerEx(handle, zero, &position, FILE_CURRENT) != 0;
  std::int16_t code = 0;
  while (got < size) {
    OVERLAPPED at{};
    const std::uint64_t from = offset + got;
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD read = 0;
    const std::size_t left = size - got;
    const auto wanted = static_cast<DWORD>(left < kChunk ? left : kChunk);
    if (::ReadFile(handle, buffer + got, wanted, &read, &at) == 0) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_HANDLE_EOF) code = OsErrorCode(static_cast<int>(error), OsAction::kRead);
      break;
    }
    if (read == 0) break;
    got += read;
  }
  if (known) ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return code;
}

std::int16_t TruncateHostFile(HostFile file, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  const HANDLE handle = HandleOf(file);
  if (::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0) return 0;
  DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    // A file opened for appending has no right to cut itself: a second
    // handle to the same file, for writing, does it.
    const HANDLE writer = ::ReOpenFile(handle, GENERIC_WRITE, kShareAll, 0);
    if (writer != INVALID_HANDLE_VALUE) {
      const BOOL done = ::SetFileInformationByHandle(writer, FileEndOfFileInfo, &end, sizeof end);
      error = done != 0 ? NO_ERROR : ::GetLastError();
      ::CloseHandle(writer);
      if (done != 0) return 0;
    }
  }
  return OsErrorCode(static_cast<int>(error), OsAction::kWrite);
}

std::int16_t LockHostFile(HostFile file) {
  if (file.descriptor == -1) return OsErrorCode(ERROR_INVALID_HANDLE, OsAction::kOther);
  OVERLAPPED place = LockPlace();
  if (::LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place) != 0) return 0;
  const DWORD error = ::GetLastError();
  // A pipe, a console or a file system without locks is used without one.
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_PARAMETER) {
    return 0;
  }
  return OsErrorCode(static_cast<int>(error), OsAction::kWrite);
}

void UnlockHostFile(HostFile file) {
  if (file.descriptor == -1) return;
  OVERLAPPED place = LockPlace();
  (void)::UnlockFileEx(HandleOf(file), 0, 1, 0, &place);
}

std::int16_t AppendWhole(HostFile file, std::string_view bytes) {
  const std::int16_t code = LockHostFile(file);
  if (code != 0) return code;
  const std::int16_t append_code = AppendLocked(file, bytes);
  UnlockHostFile(file);
  return append_code;
}

std::int16_t AppendLocked(HostFile file, std::string_view bytes) {
  const HANDLE handle = HandleOf(file);
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK;
  if (regular && DeletedSinceOpened(handle)) {
    // Whatever went on into it would be lost with it.
    return OsErrorCode(ERROR_FILE_NOT_FOUND, OsAction::kWrite);
  }
  LARGE_INTEGER size{};
  LARGE_INTEGER start{};
  bool known = false;
  if (regular && ::GetFileSizeEx(handle, &size) != 0) {
    LARGE_INTEGER zero{};
    known = file.appending || ::SetFilePointerEx(handle, zero, &start, FILE_CURRENT) != 0;
    if (file.appending) start = size;
  }
  const std::int16_t code = WriteHostFile(file, bytes);
  if (code != 0 && known) {
    // Bytes that lay beyond the position stay: only what this write added
    // goes.
    const LONGLONG cut = std::max(start.QuadPart, size.QuadPart);
    (void)TruncateHostFile(file, static_cast<std::uint64_t>(cut));
    if (!file.appending) (void)::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
  }
  return code;
}

bool IsRegularHostFile(HostFile file) {
  const HANDLE handle = HandleOf(file);
  return ::GetFileType(handle) == FILE_TYPE_DISK && !IsDirectoryHandle(handle);
}

bool HostFileKey(HostFile file, std::uint64_t& device, std::uint64_t& inode) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(HandleOf(file), &info) == 0) return false;
  device = info.dwVolumeSerialNumber;
  inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

bool NameLeadsTo(std::string_view name, HostFile file) {
  // A device or a pipe has no file index to compare: its name stands.
  if (::GetFileType(HandleOf(file)) != FILE_TYPE_DISK) return true;
  const HANDLE named = ::CreateFileW(HostPath(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  HostFile other;
  other.descriptor = DescriptorOf(named);
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t other_device = 0;
  std::uint64_t other_inode = 0;
  const bool same = HostFileKey(file, device, inode) &&
                    HostFileKey(other, other_device, other_inode) && device == other_device &&
                    inode == other_inode;
  ::CloseHandle(named);
  return same;
}

std::int16_t WritePrivateFile(std::string_view name, std::string_view bytes) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOpen);
  const HANDLE handle = ::CreateFileW(HostPath(name).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return PathErrorCode(LastError(), name, OsAction::kOpen);
  HostFile file;
  file.descriptor = DescriptorOf(handle);
  const std::int16_t code = WriteHostFile(file, bytes);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

std::int16_t ReadPrivateFile(std::string_view name, std::size_t most, std::string& bytes) {
  bytes.clear();
  if (FileAccessDenied(name, FileAccess::kRead)) return Denied(OsAction::kOpen);
  const std::wstring path = HostPath(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return kPlantedName;
  }
  const HANDLE handle = OpenPath(name, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return PathErrorCode(LastError(), name, OsAction::kOpen);
  HostFile file;
  file.descriptor = DescriptorOf(handle);
  std::uint64_t size = 0;
  std::int16_t code = HostFileSize(file, size);
  if (code == 0 && (::GetFileType(handle) != FILE_TYPE_DISK || size > most)) {
    code = kNotARegularFile;
  }
  if (code == 0) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    code = ReadHostFileAt(file, 0, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  (void)CloseHostFile(file);
  return code;
}

bool WaitForInput(HostFile file, int timeout_ms) {
  const HANDLE handle = HandleOf(file);
  switch (::GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      // A pipe cannot be waited for: it is looked at until it holds bytes,
      // its writer has gone (the read then ends) or the time is up.
      const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeout_ms, 0));
      for (;;) {
        DWORD available = 0;
        if (::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0) return true;
        if (available > 0) return true;
        if (::GetTickCount64() >= until) return false;
        ::Sleep(1);
      }
    }
    case FILE_TYPE_CHAR: {
      // A console's input is signalled while it holds events; another
      // device never waits.
      DWORD mode = 0;
      if (::GetConsoleMode(handle, &mode) == 0) return true;
      return ::WaitForSingleObject(handle, static_cast<DWORD>(std::max(timeout_ms, 0))) !=
             WAIT_TIMEOUT;
    }
    default:
      return true;
  }
}

bool SharesTarget(HostFile file, StandardStream stream) {
  const DWORD which = stream == StandardStream::kInput    ? STD_INPUT_HANDLE
                      : stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE
                                                          : STD_ERROR_HANDLE;
  const HANDLE mine = HandleOf(file);
  const HANDLE other = ::GetStdHandle(which);
  if (mine == other) return true;
  DWORD mode = 0;
  if (::GetConsoleMode(mine, &mode) != 0 && ::GetConsoleMode(other, &mode) != 0) return true;
  const DWORD mine_type = ::GetFileType(mine);
  const DWORD other_type = ::GetFileType(other);
  if (mine_type == FILE_TYPE_DISK && other_type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // What cannot be told apart is taken as one place.
    if (::GetFileInformationByHandle(mine, &a) == 0 ||
        ::GetFileInformationByHandle(other, &b) == 0) {
      return true;
    }
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  }
  // A file and a pipe or a device are two places; two pipes or two devices
  // cannot be told apart and are taken as one.
  return mine_type == other_type;
}

std::int16_t DeleteHostFile(std::string_view name) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  const std::wstring path = HostPath(name);
  if (::DeleteFileW(path.c_str()) != 0) return 0;
  int error = LastError();
  // A read-only file goes too, as it does on POSIX: only the directory's
  // permissions count there.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if (::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != 0) {
      if (::DeleteFileW(path.c_str()) != 0) return 0;
      error = LastError();
      ::SetFileAttributesW(path.c_str(), attributes);
    }
  }
  return PathErrorCode(error, name, OsAction::kOther);
}

std::int16_t RenameHostFile(std::string_view from, std::string_view to) {
  if (FileAccessDenied(from, FileAccess::kChange) || FileAccessDenied(to, FileAccess::kChange)) {
    return Denied(OsAction::kOther);
  }
  const std::wstring old_path = HostPath(from);
  const std::wstring new_path = HostPath(to);
  // A file that another process holds open without letting others delete
  // it (a reader, a virus scanner looking at the new file) cannot be
  // replaced while it does; such holds are short, so the rename is tried
  // again for a while before the refusal counts.
  int error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
    if (::MoveFileExW(old_path.c_str(), new_path.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return 0;
    }
    error = LastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    ::Sleep(kRenameRetryMs);
  }
  // A missing entry is the old file's unless the old file is there.
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
      ::GetFileAttributesW(old_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return PathErrorCode(error, to, OsAction::kOther);
  }
  return PathErrorCode(error, from, OsAction::kOther);
}

std::int16_t MakeHostDirectory(std::string_view name) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  if (::CreateDirectoryW(HostPath(name).c_str(), nullptr) == 0) {
    return PathErrorCode(LastError(), name, OsAction::kOther);
  }
  return 0;
}

bool IsReadableFile(std::string_view name) {
  if (name.empty() || FileAccessDenied(name, FileAccess::kRead)) return false;
  const std::wstring path = HostPath(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK;
  ::CloseHandle(handle);
  return regular;
}

bool EntryExists(std::string_view name) {
  if (name.empty()) return false;
  return ::GetFileAttributesW(HostPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(std::string_view name) {
  const DWORD attributes = ::GetFileAttributesW(HostPath(name.empty() ? "." : name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWritableDirectory(std::string_view name) {
  const std::string dir = name.empty() ? std::string(".") : std::string(name);
  if (FileAccessDenied(dir, FileAccess::kChange) || !IsDirectory(dir)) return false;
  // Whether the directory's access list lets this user make entries is
  // asked the one way that cannot be wrong: by making one, which goes again
  // as its handle closes.
  static std::atomic<unsigned> probes{0};
  std::string probe = dir;
  if (probe.back() != '/' && probe.back() != '\\') probe += '/';
  probe += ".quillet-probe-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(probes.fetch_add(1));
  const HANDLE handle = ::CreateFileW(
      HostPath(probe).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
  ::CloseHandle(handle);
  return true;
}

std::int16_t ListDirectoryFiles(std::string_view name, std::vector<std::string>& files) {
  files.clear();
  std::string dir = name.empty() ? std::string(".") : std::string(name);
  if (FileAccessDenied(dir, FileAccess::kRead)) return Denied(OsAction::kOpen);
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(HostPath(dir + "*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    // A directory without a single entry (the root of an empty drive).
    if (error == ERROR_FILE_NOT_FOUND && IsDirectory(dir)) return 0;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DIRECTORY) {
      return OsErrorCode(ERROR_PATH_NOT_FOUND, OsAction::kOpen);
    }
    return PathErrorCode(error, dir, OsAction::kOpen);
  }
  int error = NO_ERROR;
  for (;;) {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(Utf8FromWide(entry.cFileName));
    }
    if (::FindNextFileW(search, &entry) == 0) {
      error = LastError();
      break;
    }
  }
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return OsErrorCode(error, OsAction::kRead);
  std::sort(files.begin(), files.end());
  return 0;
}

std::int16_t MakeUniqueDirectory(std::string_view prefix, std::string& made) {
  made.clear();
  if (FileAccessDenied(prefix, FileAccess::kChange)) return Denied(OsAction::kOther);
  // Six letters and digits that mix the clock, the process and a count, as
  // the POSIX template does: an entry that has them already is passed by.
  static std::atomic<unsigned> count{0};
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t seed = ::GetTickCount64() * 2654435761u ^ ::GetCurrentProcessId();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::uint64_t mix = seed ^ (std::uint64_t{count.fetch_add(1)} * 0x9E3779B97F4A7C15u);
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) {
      name += kLetters[mix % kLetters.size()];
      mix /= kLetters.size();
    }
    if (::CreateDirectoryW(HostPath(name).c_str(), nullptr) != 0) {
      made = name;
      return 0;
    }
    const int error = LastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return PathErrorCode(error, name, OsAction::kOther);
    }
    seed = seed * 6364136223846793005u + 1442695040888963407u;
  }
  return OsErrorCode(ERROR_ALREADY_EXISTS, OsAction::kOther);
}

std::int16_t RemoveHostDirectory(std::string_view name) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  if (::RemoveDirectoryW(HostPath(name).c_str()) == 0) {
    return PathErrorCode(LastError(), name, OsAction::kOther);
  }
  return 0;
}

void RememberArgumentZero(std::string_view argument) { ArgumentZero() = std::string(argument); }

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) break;
    if (got < path.size()) {
      path.resize(got);
      return ProgramPath(path);
    }
    path.resize(path.size() * 2);
  }
  // The system always knows the module's name; argument 0 is the last
  // resort all the same.
  const std::string& argument = ArgumentZero();
  if (argument.empty()) return {};
  const std::wstring wide = HostPath(argument);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return {};
  full.resize(got);
  return ProgramPath(full);
}

std::string CurrentDirectory() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring dir(size, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(size, dir.data());
  if (got == 0 || got >= size) return {};
  dir.resize(got);
  return ProgramPath(dir);
}

std::int16_t ChangeDirectory(std::string_view name) {
  if (::SetCurrentDirectoryW(HostPath(name).c_str()) == 0) {
    const int error = LastError();
    // What is missing is a directory, whichever part of the path it is.
    return error == ERROR_FILE_NOT_FOUND ? OsErrorCode(ERROR_PATH_NOT_FOUND, OsAction::kOther)
                                         : PathErrorCode(error, name, OsAction::kOther);
  }
  return 0;
}

}  // namespace quillet::platform
