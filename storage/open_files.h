// Opening and closing files by an OpenMode, and the table of the files that
// are open.
//
// kRead opens an existing file for reading; kAppend writes at the end of the
// file and creates it when missing; kRewrite creates it anew; kReplace
// replaces it whole: the backup (BackupName) is made as a copy, the new
// content is written to a new file beside the old one and renamed over it
// when the file is closed (storage/file_replacement.h). kMakeDirs first
// makes the missing directories of the name, kTextFile makes the file a text
// file.
//
// The empty name stands for standard input (reading) and standard output
// (appending, rewriting, replacing); those are never closed, backed up or
// truncated.
#ifndef QUILLET_STORAGE_OPEN_FILES_H_
#define QUILLET_STORAGE_OPEN_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lists/item_list.h"
#include "platform/file_system.h"
#include "storage/file_replacement.h"
#include "storage/text_file_mode.h"
#include "text/short_text.h"

namespace quillet {

// What the opener makes of a file besides opening it, as a flags word.
using OpenFlags = std::uint8_t;
inline constexpr OpenFlags kUntypedFile = 0;
inline constexpr OpenFlags kTextFile = 1;  // writes are collected in its text buffer
inline constexpr OpenFlags kMakeDirs = 2;  // the missing directories of the name made first
// Reading: a name that is no regular file (a FIFO, a device) is refused with
// 106 at once, never waited for or read without end.
inline constexpr OpenFlags kRegularFileOnly = 4;

// A file variable: a name bound to a file of the host. Text files collect
// what is written in their text buffer and write it out when it is full and
// when the file is closed. The first failing read or write is kept in
// `error`; while it is set, further writes do nothing.
struct FileVar {
  std::string name;
  OpenMode mode = OpenMode::kRead;
  bool text = false;
  std::uint16_t record_size = 0;  // untyped files
  platform::HostFile host;
  std::unique_ptr<char[]> buffer;  // text files that write
  std::size_t buffer_size = 0;
  std::size_t buffered = 0;
  ResultCode error = 0;
  Replacement replacement;  // of a kReplace file until it is closed

  bool IsOpen() const { return host.descriptor >= 0; }
};

// One record of OpenFiles per file that OpenFile opened and CloseFile has
// not closed yet.
struct OpenFileRecord {
  int Handle = -1;  // the host's descriptor, the key CloseFile looks for
  OpenMode Mode = OpenMode::kRead;
  std::string Name;
  std::size_t TextBufSize = 0;
};

// Creates OpenFiles when it does not exist yet (it is also made on first use,
// so that no open file ever goes unrecorded).
void OpenFilesStart();
ItemList<OpenFileRecord>& OpenFiles();

// Opens `name` into `file` as `mode` says. For a text file `buffer_size` is
// the size of its write buffer (0: the default); for an untyped file it is
// the record size. Returns 0 or the code of the failure, with `file` left
// closed. With kAppend a text file is opened for appending, created when
// missing and never truncated, except that a run of bytes 26, CR and LF that
// ends it and holds a 26 is cut from its first 26 on (the end-of-file
// padding of DOS editors; a 26 elsewhere stays).
[[nodiscard]] ResultCode OpenFile(FileVar& file, std::uint16_t buffer_size, std::string_view name,
                                  OpenMode mode, OpenFlags flags);

// Writes out what the text buffer still holds, closes the file and removes
// its record; a rewrite with backup then becomes the file, unless a write
// failed (the old file then stays as it was). Returns 0, or the first
// failure of this file's writes or of the close. A file without a record (not opened by OpenFile)
// is left alone.
ResultCode CloseFile(FileVar& file);

// Writes out what the text buffer holds. Returns 0, or the file's first
// failure (which stays pending).
ResultCode FlushFile(FileVar& file);

// Reads up to `size` bytes into `buffer`; `got` 0 at the end of the file.
// Returns 0 or the read's failure code.
[[nodiscard]] ResultCode ReadFileBytes(FileVar& file, char* buffer, std::size_t size,
                                       std::size_t& got);
// The size of a regular file in bytes; 0 for a stream or a device.
std::uint64_t FileSizeHint(FileVar& file);

// Writes `bytes` to a text file through its buffer. Does nothing while an
// error of the file is pending; a failure becomes that error.
void WriteText(FileVar& file, std::string_view bytes);

}  // namespace quillet

#endif  // QUILLET_STORAGE_OPEN_FILES_H_
