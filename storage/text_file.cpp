// The reader takes a whole file into one buffer, in reads of a few
// megabytes: each piece is searched for Ctrl-Z, which ends the data, and its
// line ends are counted while it is still in the cache. The list adopts the
// buffer and its lines are views into it.
//
// The writer collects lines in the file's write buffer and writes it out in
// large blocks; the first failing write ends the writing, and what was
// written before it stays in the file.
#include "storage/text_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "storage/file_cache.h"
#include "storage/open_files.h"
#include "storage/text_lines.h"
#include "support/code_page.h"
#include "support/text_case.h"
#include "support/trimming.h"

namespace quillet {
namespace {

constexpr ResultCode kEmptyName = 3;
constexpr ResultCode kTooLittleMemory = 203;
constexpr ResultCode kNoList = 204;
constexpr std::size_t kStreamBlock = std::size_t{16} << 20;
constexpr std::size_t kFirstStreamBlock = std::size_t{64} << 10;
constexpr std::size_t kReadPiece = std::size_t{2} << 20;
constexpr char kCtrlZ = 26;
constexpr std::string_view kLineEnd = "\r\n";

MemoryProbe memory_probe = nullptr;

bool BelowReserve() {
  const std::uint64_t free = memory_probe != nullptr ? memory_probe() : platform::AvailableMemory();
  return free < kMemoryReserve;
}

std::unique_ptr<char[]> NewBuffer(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  // Not zero-filled: the bytes are read into it.
  auto buffer = std::unique_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
  platform::AdviseLargeBuffer(buffer.get(), static_cast<std::size_t>(size));
  return buffer;
}

struct TextData {
  ScannedText text;
  ResultCode error = 0;
};

// Reads the open file up to its end or its first Ctrl-Z. The bytes come in
// in pieces small enough to be counted while they are still in the cache.
// A regular file is read into one buffer of its size. A stream (or a file
// that grows while it is read) fills blocks that are joined at the end, each
// released as soon as it is copied: the memory in use stays near the size of
// the data, where doubling one buffer would need up to three times as much.
TextData ReadText(FileVar& file) {
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
  };
  TextData data;
  ScannedText& text = data.text;
  const std::uint64_t hint = FileSizeHint(file);
  std::vector<Block> blocks;
  // One byte more than the size, so that the end shows as a read of 0 bytes.
  // Without a size (a stream, or an empty file) the first block is small, so
  // that an empty rule file costs no large allocation; further blocks are
  // large.
  const std::size_t first = hint > 0 ? static_cast<std::size_t>(hint) + 1 : kFirstStreamBlock;
  blocks.push_back(Block{NewBuffer(first), first, 0});
  for (;;) {
    if (blocks.back().size == blocks.back().capacity) {
      blocks.push_back(Block{NewBuffer(kStreamBlock), kStreamBlock, 0});
    }
    Block& block = blocks.back();
    char* const fresh = block.bytes.get() + block.size;
    std::size_t got = 0;
    data.error = ReadFileBytes(file, fresh, std::min(block.capacity - block.size, kReadPiece), got);
    if (data.error != 0 || got == 0) break;
    const void* mark = std::memchr(fresh, kCtrlZ, got);
    if (mark != nullptr) got = static_cast<std::size_t>(static_cast<const char*>(mark) - fresh);
    text.line_ends += CountLineEnds(fresh, got);
    block.size += got;
    text.size += got;
    if (mark != nullptr) break;
  }
  if (blocks.size() == 1) {
    text.bytes = std::move(blocks.front().bytes);
    return data;
  }
  text.bytes = NewBuffer(text.size);
  std::size_t at = 0;
  for (Block& block : blocks) {
    std::memcpy(text.bytes.get() + at, block.bytes.get(), block.size);
    at += block.size;
    block.bytes.reset();
  }
  return data;
}

bool ChangesLines(TextFileMode mode) { return (mode & kLineBits) != 0; }

// The writer's line processing: case and trimming, the prefix, recoding,
// comments and empty lines. False when the line is dropped.
bool ShapeForWriting(std::string_view text, std::string_view prefix, TextFileMode mode,
                     std::string& line) {
  line.assign(text);
  if ((mode & kUpperLines) != 0) UpperInPlace(line);
  if ((mode & kLowerLines) != 0) LowerInPlace(line);
  if ((mode & kTrimRightLines) != 0) line.resize(TrimRight(line).size());
  if ((mode & kTrimLeftLines) != 0) line.erase(0, line.size() - TrimLeft(line).size());
  line.insert(0, prefix);
  if ((mode & kToCp1251) != 0) line = RecodeStr(line, kCp866ToCp1251);
  if ((mode & kToCp866) != 0) line = RecodeStr(line, kCp1251ToCp866);
  if ((mode & kStripComments) != 0) {
    line.resize(std::min(line.size(), line.find(';')));
    if (line.empty()) return false;
  }
  return !(line.empty() && (mode & kSkipEmptyLines) != 0);
}

// Opens `name` (the opener's empty name: standard input) and reads it into
// `lines`.
ResultCode ReadOpened(std::string_view name, LineList& lines, TextFileMode mode) {
  FileVar file;
  const ResultCode open_code =
      OpenFile(file, 0, name, (mode & ~kLanguageExt) | kOpenRead | kTextFile);
  if (open_code != 0) return static_cast<ResultCode>(-open_code);
  TextData data = ReadText(file);
  const ResultCode close_code = CloseFile(file);
  AddScannedLines(lines, std::move(data.text), mode,
                  data.error != 0 ? LastLine::kDrop : LastLine::kKeep);
  if (data.error != 0) return static_cast<ResultCode>(-data.error);
  return static_cast<ResultCode>(-close_code);
}

}  // namespace

void SetMemoryProbe(MemoryProbe probe) { memory_probe = probe; }

ResultCode ReadLines(std::string_view name, LineListVar& lines, TextFileMode mode) {
  NewList(lines);
  if (name.empty()) return kEmptyName;
  if (BelowReserve()) return kTooLittleMemory;
  const std::string file_name = (mode & kLanguageExt) != 0 ? LanguageName(name) : std::string(name);
  if ((mode & kNoCache) == 0) {
    if (CachedFile* entry = FindCachedFile(file_name)) {
      CopyList(entry->Lines.get(), lines);
      if (lines == nullptr) NewList(lines);
      return 0;
    }
  }
  return ReadOpened(file_name, *lines, mode);
}

ResultCode ReadStandardInput(LineListVar& lines, TextFileMode mode) {
  NewList(lines);
  if (BelowReserve()) return kTooLittleMemory;
  return ReadOpened("", *lines, mode);
}

ResultCode WriteLines(std::string_view name, LineList* lines, std::int32_t from, std::int32_t to,
                      std::string_view prefix, TextFileMode mode) {
  if (lines == nullptr) return kNoList;
  if ((mode & kNoCache) == 0) {
    if (CachedFile* entry = FindCachedFile(name)) {
      FreeList(entry->Lines);
      CopyList(lines, entry->Lines);
      entry->Modified = true;
      return 0;
    }
  }
  if (BelowReserve()) return kTooLittleMemory;
  if ((mode & kOpenRewrite) == 0) mode |= kOpenAppend;
  FileVar file;
  const ResultCode open_code = OpenFile(file, 0, name, mode | kTextFile | kMakeDirs | kOpenRewrite);
  if (open_code != 0) return static_cast<ResultCode>(-open_code);

  // Positions outside the list are taken to its ends: a lookup there would
  // wrap around and write lines twice.
  if (from < 1) from = 1;
  if (to < 0 || to > lines->Count()) to = lines->Count();
  const bool as_is = !ChangesLines(mode) && prefix.empty();
  std::string line;
  for (std::int32_t p = from; p <= to && file.error == 0; ++p) {
    const std::string_view text = lines->GetLine(p);
    if (as_is) {
      WriteText(file, text);
    } else {
      if (!ShapeForWriting(text, prefix, mode, line)) continue;
      WriteText(file, line);
    }
    WriteText(file, kLineEnd);
  }
  return static_cast<ResultCode>(-CloseFile(file));
}

ResultCode WriteAllLines(std::string_view name, LineList* lines, std::string_view prefix,
                         TextFileMode mode) {
  return WriteLines(name, lines, -1, -1, prefix, mode);
}

}  // namespace quillet
