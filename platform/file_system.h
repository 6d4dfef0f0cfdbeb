// Files and directories of the host.
//
// Every failure comes back as a code of the system's number space (2 file
// not found, 3 path not found, 5 access denied, 101 disk full, ...), made
// from errno by the one table in os_error.h.
#ifndef QUILLET_PLATFORM_FILE_SYSTEM_H_
#define QUILLET_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform {

// An open file of the host; -1 when none. The empty name stands for standard
// input (reading) or standard output (writing); such handles are not closed.
struct HostFile {
  int descriptor = -1;
  bool standard = false;
};

enum class HostOpen {
  kRead,       // an existing file, read-only
  kReadWrite,  // an existing file, for reading and writing, at its start
  kAppend,     // an existing file, for writing at its end
  kCreate,     // created anew, empty (an existing file is replaced)
};

// 0 or the error code.
std::int16_t OpenHostFile(std::string_view name, HostOpen how, HostFile& file);
// Reads up to `size` bytes; `got` 0 at the end of the file.
std::int16_t ReadHostFile(HostFile file, char* buffer, std::size_t size, std::size_t& got);
// Writes all of `bytes`.
std::int16_t WriteHostFile(HostFile file, std::string_view bytes);
std::int16_t CloseHostFile(HostFile& file);
std::int16_t HostFileSize(HostFile file, std::uint64_t& size);
// Reads `size` bytes at `offset` (fewer at the end of the file).
std::int16_t ReadHostFileAt(HostFile file, std::uint64_t offset, char* buffer, std::size_t size,
                            std::size_t& got);
std::int16_t TruncateHostFile(HostFile file, std::uint64_t size);

// Whole-file helpers for the lower layers (error report, map lookup).
std::int16_t ReadWholeFile(std::string_view name, std::string& bytes);
// Appends `bytes`, creating the file when missing.
std::int16_t AppendToFile(std::string_view name, std::string_view bytes);

std::int16_t DeleteHostFile(std::string_view name);  // also a read-only file
std::int16_t RenameHostFile(std::string_view from, std::string_view to);
std::int16_t MakeHostDirectory(std::string_view name);
// A regular file that this process may read.
bool IsReadableFile(std::string_view name);
bool IsDirectory(std::string_view name);
// A directory in which this process may create and delete entries (its
// permissions allow it and its file system is not mounted read-only).
bool IsWritableDirectory(std::string_view name);
// The names of the regular files in directory `name`, sorted bytewise.
std::int16_t ListDirectoryFiles(std::string_view name, std::vector<std::string>& files);
// Makes a new directory, readable and writable by the user only, whose name
// is `prefix` followed by a few characters that no entry has yet; `made` is
// its path.
std::int16_t MakeUniqueDirectory(std::string_view prefix, std::string& made);
// Removes an empty directory.
std::int16_t RemoveHostDirectory(std::string_view name);

// The running executable's real path. Where the host gives no direct way to
// it, the program's argument 0 (remembered with RememberArgumentZero) is
// resolved against the current directory or PATH; empty when nothing works.
std::string ExecutablePath();
void RememberArgumentZero(std::string_view argument);
std::string CurrentDirectory();
std::int16_t ChangeDirectory(std::string_view name);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_FILE_SYSTEM_H_
