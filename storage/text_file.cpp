// The reader takes a whole file into one buffer, in reads of a few
// megabytes: the line ends of each piece are counted while it is still in
// the cache. Only once everything is read is the end-of-file padding known,
// so the bytes are cut there by the line splitter. The list adopts the
// buffer and its lines are views into it.
//
// The reader asks for memory only while the memory available allows it: a
// buffer must fit into what the host reports available, leaving an eighth
// of it to the rest of the program; beyond that the program ends with
// run-time error 203 (std::bad_alloc), before the host would end it without
// a word.
//
// The writer collects lines in the file's write buffer and writes it out in
// large blocks; the first failing write ends the writing, and what was
// written before it stays in the file. A file replaced whole (kReplace) is
// compared first and left alone when it would not change.
#include "storage/text_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory.h"
#include "storage/file_cache.h"
#include "storage/open_files.h"
#include "storage/text_lines.h"
#include "text/code_page.h"
#include "text/text_case.h"
#include "text/trimming.h"

namespace quillet {
namespace {

constexpr ResultCode kEmptyName = 3;
constexpr ResultCode kTooLittleMemory = 203;
constexpr ResultCode kNoList = 204;
// A writer given kRead: the file is not open for output (105), negated as
// the codes of file operations are.
constexpr ResultCode kNotForOutput = -105;
constexpr std::size_t kStreamBlock = std::size_t{16} << 20;
constexpr std::size_t kFirstStreamBlock = std::size_t{64} << 10;
constexpr std::size_t kReadPiece = std::size_t{2} << 20;
// What a line list keeps per line beside its bytes.
constexpr std::uint64_t kBytesPerLine = 16;

MemoryProbe memory_probe = nullptr;

std::uint64_t FreeMemory() {
  return memory_probe != nullptr ? memory_probe() : platform::AvailableMemory();
}

bool BelowReserve() { return FreeMemory() < kMemoryReserve; }

std::unique_ptr<char[]> NewBuffer(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  NeedMemory(size);
  // Not zero-filled: the bytes are read into it.
  auto buffer = std::unique_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
  platform::AdviseLargeBuffer(buffer.get(), static_cast<std::size_t>(size));
  return buffer;
}

struct TextData {
  ScannedText text;
  ResultCode error = 0;
};

// Reads the open file up to its end. The bytes come in in pieces small
// enough to be counted while they are still in the cache. A regular file is
// read into one buffer of its size. A stream (or a file that grows while it
// is read) fills blocks that are joined at the end, each released as soon as
// it is copied: the memory in use stays near the size of the data, where
// doubling one buffer would need up to three times as much. A new block is
// taken only when the joined copy would fit beside it as well.
TextData ReadText(FileVar& file) {
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
  };
  TextData data;
  ScannedText& text = data.text;
  LineEndCounter line_ends;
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
      NeedMemory(std::uint64_t{text.size} + 2 * kStreamBlock);
      blocks.push_back(Block{NewBuffer(kStreamBlock), kStreamBlock, 0});
    }
    Block& block = blocks.back();
    char* const fresh = block.bytes.get() + block.size;
    std::size_t got = 0;
    data.error = ReadFileBytes(file, fresh, std::min(block.capacity - block.size, kReadPiece), got);
    if (data.error != 0 || got == 0) break;
    line_ends.Add(fresh, got);
    block.size += got;
    text.size += got;
  }
  text.line_ends = line_ends.count();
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

bool ChangesLines(LineOptions options) { return (options & kLineBits) != 0; }

// The writer's line processing: case and trimming, the prefix, recoding,
// comments and empty lines. False when the line is dropped.
bool ShapeForWriting(std::string_view text, std::string_view prefix, LineOptions options,
                     std::string& line) {
  line.assign(text);
  if ((options & kUpperLines) != 0) UpperInPlace(line);
  if ((options & kLowerLines) != 0) LowerInPlace(line);
  if ((options & kTrimRightLines) != 0) line.resize(TrimRight(line).size());
  if ((options & kTrimLeftLines) != 0) line.erase(0, line.size() - TrimLeft(line).size());
  line.insert(0, prefix);
  if ((options & kToCp1251) != 0) line = RecodeStr(line, kCp866ToCp1251);
  if ((options & kToCp866) != 0) line = RecodeStr(line, kCp1251ToCp866);
  if ((options & kStripComments) != 0) {
    line.resize(std::min(line.size(), line.find(';')));
    if (line.empty()) return false;
  }
  return !(line.empty() && (options & kSkipEmptyLines) != 0);
}

// The positions of a list that the writer writes, within the list.
struct LineRange {
  std::int32_t from;
  std::int32_t to;
};

// Positions outside the list are taken to its ends: a lookup there would
// wrap around and write lines twice.
LineRange RangeWithin(const LineList& lines, std::int32_t from, std::int32_t to) {
  return {std::max(from, 1), to < 0 || to > lines.Count() ? lines.Count() : to};
}

// Hands each line of `range` to `write` as the writer writes it (without
// its line end), in order, until `write` returns false.
template <typename Write>
void ForEachWrittenLine(LineList& lines, LineRange range, const LineWriting& how, Write write) {
  const bool as_is = !ChangesLines(how.options) && how.prefix.empty();
  std::string shaped;
  for (std::int32_t p = range.from; p <= range.to; ++p) {
    std::string_view line = lines.GetLine(p);
    if (!as_is) {
      if (!ShapeForWriting(line, how.prefix, how.options, shaped)) continue;
      line = shaped;
    }
    if (!write(line)) return;
  }
}

// The cached lines change as the file would: the same lines, shaped the
// same way, in place of its lines or after them. They are collected first,
// as `lines` may be the cached list itself.
ResultCode WriteIntoCache(CachedFile& entry, LineList& lines, LineRange range,
                          const LineWriting& how) {
  LineListVar written;
  NewList(written);
  ForEachWrittenLine(lines, range, how, [&](std::string_view line) {
    written->AddLine(line);
    return true;
  });
  if (how.mode != OpenMode::kAppend || entry.Lines == nullptr) {
    entry.Lines = std::move(written);
  } else {
    for (std::int32_t p = 1; p <= written->Count(); ++p) entry.Lines->AddLine(written->GetLine(p));
  }
  entry.Modified = true;
  return 0;
}

// A file replaced whole is written at once, and only when its content
// changes: an unchanged file needs no backup, and a directory that cannot
// be written does not matter to it.
ResultCode ReplaceWhole(std::string_view name, LineList& lines, LineRange range,
                        const LineWriting& how) {
  std::string content;
  ForEachWrittenLine(lines, range, how, [&](std::string_view line) {
    content += line;
    content += how.line_end;
    return true;
  });
  std::string current;
  if (platform::ReadWholeFile(name, current) == 0 && current == content) return 0;
  FileVar file;
  const ResultCode open_code = OpenFile(file, 0, name, OpenMode::kReplace, kTextFile | kMakeDirs);
  if (open_code != 0) return static_cast<ResultCode>(-open_code);
  WriteText(file, content);
  return static_cast<ResultCode>(-CloseFile(file));
}

// Appends or rewrites line by line through the file's write buffer, up to
// the first failed write.
ResultCode WriteThrough(std::string_view name, LineList& lines, LineRange range,
                        const LineWriting& how) {
  FileVar file;
  const ResultCode open_code = OpenFile(file, 0, name, how.mode, kTextFile | kMakeDirs);
  if (open_code != 0) return static_cast<ResultCode>(-open_code);
  ForEachWrittenLine(lines, range, how, [&](std::string_view line) {
    WriteText(file, line);
    WriteText(file, how.line_end);
    return file.error == 0;
  });
  return static_cast<ResultCode>(-CloseFile(file));
}

// Opens `name` (the opener's empty name: standard input) and reads it into
// `lines`; `first_end` receives how its first line ends.
ResultCode ReadOpened(std::string_view name, LineList& lines, LineOptions options,
                      LineEnd& first_end) {
  FileVar file;
  const OpenFlags flags = (options & kRegularOnly) != 0 ? kTextFile | kRegularFileOnly : kTextFile;
  const ResultCode open_code = OpenFile(file, 0, name, OpenMode::kRead, flags);
  if (open_code != 0) return static_cast<ResultCode>(-open_code);
  TextData data;
  try {
    data = ReadText(file);
  } catch (...) {
    // Too little memory ends the program; the file goes first.
    (void)CloseFile(file);
    throw;
  }
  const ResultCode close_code = CloseFile(file);
  NeedMemory(std::uint64_t{data.text.line_ends} * kBytesPerLine);
  first_end = AddScannedLines(lines, std::move(data.text), options,
                              data.error != 0 ? LastLine::kDrop : LastLine::kKeep);
  if (data.error != 0) return static_cast<ResultCode>(-data.error);
  return static_cast<ResultCode>(-close_code);
}

}  // namespace

void SetMemoryProbe(MemoryProbe probe) { memory_probe = probe; }

bool MemoryBelowReserve() { return BelowReserve(); }

void NeedMemory(std::uint64_t bytes) {
  const std::uint64_t free = FreeMemory();
  if (bytes > free - free / 8) throw std::bad_alloc();
}

ResultCode ReadLines(std::string_view name, LineListVar& lines, LineOptions options,
                     LineEnd& first_end) {
  first_end = LineEnd::kNone;
  NewList(lines);
  if (name.empty()) return kEmptyName;
  if (BelowReserve()) return kTooLittleMemory;
  if ((options & kNoCache) == 0) {
    if (CachedFile* entry = FindCachedFile(name)) {
      CopyList(entry->Lines.get(), lines);
      if (lines == nullptr) NewList(lines);
      first_end = entry->FirstLineEnd;
      return 0;
    }
  }
  return ReadOpened(name, *lines, options, first_end);
}

ResultCode ReadStandardInput(LineListVar& lines, LineOptions options, LineEnd& first_end) {
  first_end = LineEnd::kNone;
  NewList(lines);
  if (BelowReserve()) return kTooLittleMemory;
  return ReadOpened("", *lines, options, first_end);
}

ResultCode ReadStandardInput(LineListVar& lines, LineOptions options) {
  LineEnd first_end = LineEnd::kNone;
  return ReadStandardInput(lines, options, first_end);
}

ResultCode ReadLines(std::string_view name, LineListVar& lines, LineOptions options) {
  LineEnd first_end = LineEnd::kNone;
  return ReadLines(name, lines, options, first_end);
}

ResultCode WriteLines(std::string_view name, LineList* lines, std::int32_t from, std::int32_t to,
                      const LineWriting& how) {
  if (lines == nullptr) return kNoList;
  if (how.mode == OpenMode::kRead) return kNotForOutput;
  const LineRange range = RangeWithin(*lines, from, to);
  if ((how.options & kNoCache) == 0) {
    if (CachedFile* entry = FindCachedFile(name)) return WriteIntoCache(*entry, *lines, range, how);
  }
  if (BelowReserve()) return kTooLittleMemory;
  if (how.mode == OpenMode::kReplace && !name.empty())
    return ReplaceWhole(name, *lines, range, how);
  return WriteThrough(name, *lines, range, how);
}

ResultCode WriteAllLines(std::string_view name, LineList* lines, const LineWriting& how) {
  return WriteLines(name, lines, -1, -1, how);
}

}  // namespace quillet
