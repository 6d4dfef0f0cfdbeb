// Files and directories on Windows, through the wide Win32 API.
//
// A HostFile's descriptor holds the file's handle: Windows keeps handles
// within 32 bits (sign-extended on 64-bit systems, so that 32- and 64-bit
// processes can share them), and INVALID_HANDLE_VALUE is -1, the descriptor
// of no file. Files are opened with every sharing mode, so that other
// programs (and a second instance) may read, write, rename and delete them
// as they may on POSIX. A file opened for appending writes only at its end
// (FILE_APPEND_DATA), each write in one piece, as O_APPEND does.
#include <cstdint>
#include <string>

#include <windows.h>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One WriteFile or ReadFile moves at most this much.
constexpr std::size_t kChunk = std::size_t{1} << 30;

HANDLE HandleOf(HostFile file) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file.descriptor));
}

int DescriptorOf(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

int LastError() { return static_cast<int>(::GetLastError()); }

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
    const HANDLE standard =
        ::GetStdHandle(how == HostOpen::kRead ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
      return OsErrorCode(ERROR_INVALID_HANDLE, OsAction::kOpen);
    }
    file.descriptor = DescriptorOf(standard);
    file.standard = true;
    return 0;
  }
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (how) {
    case HostOpen::kRead:
      break;
    case HostOpen::kReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    case HostOpen::kAppend:
      // Read access too: the appender looks at the file's last bytes.
      access = GENERIC_READ | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
      break;
    case HostOpen::kCreate:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
  }
  const HANDLE handle = OpenPath(name, access, disposition);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    // A directory is no file, however the host words its refusal.
    if (IsDirectory(name)) return OsErrorCode(ERROR_ACCESS_DENIED, OsAction::kOpen);
    return PathErrorCode(error, name, OsAction::kOpen);
  }
  file.descriptor = DescriptorOf(handle);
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
      return OsErrorCode(LastError(), OsAction::kWrite);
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

std::int16_t ReadWholeFile(std::string_view name, std::string& bytes) {
  bytes.clear();
  HostFile file;
  std::int16_t code = OpenHostFile(name, HostOpen::kRead, file);
  if (code != 0) return code;
  std::uint64_t size = 0;
  code = HostFileSize(file, size);
  std::size_t filled = 0;
  bytes.resize(static_cast<std::size_t>(size) + 1);
  while (code == 0) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t got = 0;
    code = ReadHostFile(file, bytes.data() + filled, bytes.size() - filled, got);
    if (code != 0 || got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

std::int16_t AppendToFile(std::string_view name, std::string_view bytes) {
  HostFile file;
  if (name.empty()) {
    std::int16_t code = OpenHostFile(name, HostOpen::kAppend, file);
    if (code == 0) code = WriteHostFile(file, bytes);
    return code;
  }
  const HANDLE handle = OpenPath(name, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) return PathErrorCode(LastError(), name, OsAction::kOpen);
  file.descriptor = DescriptorOf(handle);
  const std::int16_t code = WriteHostFile(file, bytes);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

std::int16_t DeleteHostFile(std::string_view name) {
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
  const std::wstring old_path = HostPath(from);
  if (::MoveFileExW(old_path.c_str(), HostPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return 0;
  }
  const int error = LastError();
  // A missing entry is the old file's unless the old file is there.
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
      ::GetFileAttributesW(old_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return PathErrorCode(error, to, OsAction::kOther);
  }
  return PathErrorCode(error, from, OsAction::kOther);
}

std::int16_t MakeHostDirectory(std::string_view name) {
  if (::CreateDirectoryW(HostPath(name).c_str(), nullptr) == 0) {
    return PathErrorCode(LastError(), name, OsAction::kOther);
  }
  return 0;
}

bool IsReadableFile(std::string_view name) {
  if (name.empty()) return false;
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

bool IsDirectory(std::string_view name) {
  const DWORD attributes = ::GetFileAttributesW(HostPath(name.empty() ? "." : name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
