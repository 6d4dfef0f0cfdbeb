// The opener opens by the mode: read, append (creating the file when it is
// missing), rewrite, or replace (through a replacement).
// A file enters OpenFiles only once it is open, and leaves it when it is
// closed, so the table always names exactly the files that are open.
#include "storage/open_files.h"

#include <cstring>

#include "storage/file_operations.h"
#include "storage/path_names.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

constexpr std::size_t kDefaultTextBuffer = std::size_t{64} << 10;
// The trailing run of end-of-file padding is read back in blocks this size.
constexpr std::size_t kEndMarkBlock = 4096;
constexpr ResultCode kFileNotFound = 2;
constexpr ResultCode kFileNotOpen = 103;

ItemListVar<OpenFileRecord>& OpenFilesVar() {
  static ItemListVar<OpenFileRecord> open_files;
  return open_files;
}

// Removes the run of bytes 26, CR and LF that ends the file from its first
// 26 on, when the run holds a 26: the end-of-file padding of DOS editors, so
// that appended lines follow the content directly. A 26 anywhere else is a
// byte of the text and stays. The run is read backwards block by block, as
// far as it reaches.
ResultCode RemoveEndMark(platform::HostFile host) {
  std::uint64_t size = 0;
  ResultCode code = platform::HostFileSize(host, size);
  if (code != 0) return code;
  std::uint64_t position = size;
  std::uint64_t first_mark = size;
  char block[kEndMarkBlock];
  bool run_ended = false;
  while (position > 0 && !run_ended) {
    const std::uint64_t start = position > kEndMarkBlock ? position - kEndMarkBlock : 0;
    std::size_t got = 0;
    code = platform::ReadHostFileAt(host, start, block, static_cast<std::size_t>(position - start),
                                    got);
    if (code != 0) return code;
    if (got < position - start) break;  // the file shrank meanwhile
    for (std::size_t i = got; i-- > 0;) {
      if (block[i] == kCtrlZ) {
        first_mark = start + i;
      } else if (block[i] != '\r' && block[i] != '\n') {
        run_ended = true;
        break;
      }
    }
    position = start;
  }
  if (first_mark == size) return 0;
  return platform::TruncateHostFile(host, first_mark);
}

ResultCode OpenForAppend(FileVar& file) {
  const std::string& name = file.name;
  if (!file.text) {
    ResultCode code = platform::OpenHostFile(name, platform::HostOpen::kReadWrite, file.host);
    // Only a file that is not there is created: creating over an existing
    // file that merely refused this open would destroy its content.
    if (code != kFileNotFound) return code;
    return platform::OpenHostFile(name, platform::HostOpen::kCreate, file.host);
  }
  // Opened for appending and created when missing in one step, never
  // truncated: another instance may be appending to the same file.
  ResultCode code = platform::OpenHostFile(name, platform::HostOpen::kAppend, file.host);
  if (code != 0 || file.host.standard) return code;
  // Under the file's lock, so that no other instance appends in between.
  code = platform::LockHostFile(file.host);
  if (code == 0) {
    code = RemoveEndMark(file.host);
    platform::UnlockHostFile(file.host);
  }
  if (code != 0) (void)platform::CloseHostFile(file.host);
  return code;
}

ResultCode OpenHost(FileVar& file, OpenFlags flags) {
  switch (file.mode) {
    case OpenMode::kRead:
      return platform::OpenHostFile(file.name,
                                    (flags & kRegularFileOnly) != 0
                                        ? platform::HostOpen::kReadRegular
                                        : platform::HostOpen::kRead,
                                    file.host);
    case OpenMode::kAppend:
      return OpenForAppend(file);
    case OpenMode::kReplace:
      if (!file.name.empty()) return BeginReplacement(file.name, file.host, file.replacement);
      break;  // standard output is written into
    case OpenMode::kRewrite:
      break;
  }
  return platform::OpenHostFile(file.name, platform::HostOpen::kCreate, file.host);
}

}  // namespace

void OpenFilesStart() {
  if (OpenFilesVar() == nullptr) NewList(OpenFilesVar());
}

ItemList<OpenFileRecord>& OpenFiles() {
  OpenFilesStart();
  return *OpenFilesVar();
}

ResultCode OpenFile(FileVar& file, std::uint16_t buffer_size, std::string_view name, OpenMode mode,
                    OpenFlags flags) {
  file = FileVar{};
  file.name = std::string(name);
  file.mode = mode;
  file.text = (flags & kTextFile) != 0;
  if (!file.text) file.record_size = buffer_size;
  if ((flags & kMakeDirs) != 0 && !file.name.empty()) MakePath(DirPart(file.name));

  const ResultCode code = OpenHost(file, flags);
  if (code != 0) {
    file.host = platform::HostFile{};
    return code;
  }
  if (file.text) {
    file.buffer_size = buffer_size > 0 ? buffer_size : kDefaultTextBuffer;
  }
  OpenFiles().AppendCopy(
      OpenFileRecord{file.host.descriptor, file.mode, file.name, file.buffer_size});
  return 0;
}

ResultCode CloseFile(FileVar& file) {
  ItemList<OpenFileRecord>& table = OpenFiles();
  std::int32_t position = 0;
  for (std::int32_t p = 1; p <= table.Count(); ++p) {
    if (table.ItemData(p)->Handle == file.host.descriptor) {
      position = p;
      break;
    }
  }
  if (position == 0 || !file.IsOpen()) return 0;
  if (file.text) (void)FlushFile(file);
  file.buffered = 0;
  ResultCode close_code = 0;
  if (!file.replacement.Active()) {
    close_code = platform::CloseHostFile(file.host);
  } else if (file.error != 0) {
    AbandonReplacement(file.host, file.replacement);
  } else {
    close_code = FinishReplacement(file.host, file.replacement);
  }
  file.buffer.reset();
  file.buffer_size = 0;
  table.DeleteItemFree(position);
  return file.error != 0 ? file.error : close_code;
}

ResultCode FlushFile(FileVar& file) {
  if (file.buffered > 0 && file.error == 0) {
    file.error = platform::WriteHostFile(file.host, {file.buffer.get(), file.buffered});
  }
  file.buffered = 0;
  return file.error;
}

ResultCode ReadFileBytes(FileVar& file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!file.IsOpen()) return kFileNotOpen;
  return platform::ReadHostFile(file.host, buffer, size, got);
}

std::uint64_t FileSizeHint(FileVar& file) {
  std::uint64_t size = 0;
  if (platform::HostFileSize(file.host, size) != 0) return 0;
  return size;
}

void WriteText(FileVar& file, std::string_view bytes) {
  if (file.error != 0) return;
  if (!file.IsOpen()) {
    file.error = kFileNotOpen;
    return;
  }
  if (file.buffer == nullptr) file.buffer.reset(new char[file.buffer_size]);
  if (file.buffered + bytes.size() > file.buffer_size) {
    if (file.buffered > 0) {
      file.error = platform::WriteHostFile(file.host, {file.buffer.get(), file.buffered});
      file.buffered = 0;
      if (file.error != 0) return;
    }
    if (bytes.size() >= file.buffer_size) {
      file.error = platform::WriteHostFile(file.host, bytes);
      return;
    }
  }
  std::memcpy(file.buffer.get() + file.buffered, bytes.data(), bytes.size());
  file.buffered += bytes.size();
}

}  // namespace quillet
