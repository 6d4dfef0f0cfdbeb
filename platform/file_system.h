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

#include "platform/standard_streams.h"

namespace quillet::platform {

// The characters that separate the directories of a path on this host.
#if defined(_WIN32)
inline constexpr std::string_view kHostSeparators = "/\\";
#else
inline constexpr std::string_view kHostSeparators = "/";
#endif

// An open file of the host; -1 when none. The empty name stands for standard
// input (reading) or standard output (writing); such handles are not closed.
struct HostFile {
  int descriptor = -1;
  bool standard = false;
  bool appending = false;  // every write goes to the end of the file
};

enum class HostOpen {
  kRead,         // an existing file, read-only
  kReadRegular,  // an existing regular file, read-only; never waits for a FIFO
                 // or a device to open (those fail with 106)
  kReadWrite,    // an existing file, for reading and writing, at its start
  kAppend,       // for writing at its end, created when missing; whatever
                 // the file holds stays (nothing is ever truncated)
  kCreate,       // created anew, empty (an existing file is replaced)
  kWriteInto,    // an existing file of any kind, write-only, as it stands (a
                 // FIFO, a device); a FIFO without a reader fails at once
                 // instead of waiting for one
};

// What kReadRegular gives for a name that is no regular file: the code of
// invalid data in a file.
inline constexpr std::int16_t kNotARegularFile = 106;

// What kAppend and kWriteInto give for a name that someone else may have
// planted: another user's file or FIFO in a sticky directory that everyone
// may write into (the directory's owner excepted). The code of access
// denied.
inline constexpr std::int16_t kPlantedName = 5;

// 0 or the error code. With kAppend, a name that is no regular file (a
// FIFO, a device) is opened as kWriteInto opens it: write-only, never as a
// reader of its own FIFO, so that a vanished reader fails the writes. The
// empty name for writing is standard output, for reading standard input:
// one that was closed when the program started (OpenClosedStandardStreams)
// gives 6, invalid handle.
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

// Waits for and takes an exclusive advisory lock of the whole file for this
// process; other processes that lock the same file wait until
// UnlockHostFile (or the close). A file that takes no lock (a pipe, a
// terminal, a file system without locks) is used without one: 0 all the
// same; otherwise the code of the failure.
std::int16_t LockHostFile(HostFile file);
void UnlockHostFile(HostFile file);

// Writes all of `bytes` under the file's lock as one piece, so that others
// appending the same way neither interleave with it nor lose a byte: at the
// file's end when it was opened for appending, else at its position. When
// the write fails part way, a regular file is cut back to where it ended
// before, so that it holds all of `bytes` or none. 0, the write's code, or
// 2 (file not found), with nothing written, for a file that has been
// removed since it was opened (no name leads to it any more).
std::int16_t AppendWhole(HostFile file, std::string_view bytes);
// As AppendWhole, for a caller that holds the file's lock already.
std::int16_t AppendLocked(HostFile file, std::string_view bytes);

// Whether `file` is a regular file (reads from it never wait for a writer).
bool IsRegularHostFile(HostFile file);

// Whether `name` still leads to the open `file` (the same device and inode,
// through links): false once the file was removed, renamed away or
// replaced by another under the name.
bool NameLeadsTo(std::string_view name, HostFile file);

// The device and inode of the open `file` (on Windows its volume and file
// index); false when the host cannot tell.
bool HostFileKey(HostFile file, std::uint64_t& device, std::uint64_t& inode);

// A small file of the program's own bookkeeping beside another (a record
// of a write in progress). WritePrivateFile replaces whatever of the user's
// own is under `name` with a new file holding `bytes`, never following a
// link; ReadPrivateFile reads one back, only when it is a regular file of
// the user's own of at most `most` bytes (2 when there is none, 5 for
// someone else's or a link, 106 for anything else). Codes as everywhere.
std::int16_t WritePrivateFile(std::string_view name, std::string_view bytes);
std::int16_t ReadPrivateFile(std::string_view name, std::size_t most, std::string& bytes);
// Waits up to `timeout_ms` for `file` to have bytes to read (or to reach
// its end); true when a read would not wait.
bool WaitForInput(HostFile file, int timeout_ms);
// Whether bytes written to `file` and to `stream` may end up in one place:
// the same open file, pipe or terminal. A terminal counts as any terminal.
bool SharesTarget(HostFile file, StandardStream stream);

// Whole-file helpers for the lower layers (error report, map lookup).
// ReadWholeFile reads a regular file only (kReadRegular: 106 for any other).
std::int16_t ReadWholeFile(std::string_view name, std::string& bytes);
// Appends `bytes` as AppendWhole does, creating the file when missing.
std::int16_t AppendToFile(std::string_view name, std::string_view bytes);

std::int16_t DeleteHostFile(std::string_view name);  // also a read-only file
std::int16_t RenameHostFile(std::string_view from, std::string_view to);
std::int16_t MakeHostDirectory(std::string_view name);
// A regular file that this process may read.
bool IsReadableFile(std::string_view name);
// Whether there is anything at all under `name` (a file, a directory, a
// link, readable or not).
bool EntryExists(std::string_view name);
bool IsDirectory(std::string_view name);
// A directory in which this process may create and delete entries (its
// permissions allow it and its file system is not mounted read-only).
bool IsWritableDirectory(std::string_view name);
// The names of the regular files in directory `name`, sorted bytewise; 3
// (path not found) when there is no such directory.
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
