// Text files read into and written from line lists.
//
// Reading: CR LF, a lone LF and a lone CR end a line; Ctrl-Z ends the file
// only where nothing but Ctrl-Z, CR and LF follows it (elsewhere it is an
// ordinary byte); the end of the file ends the last line (no empty line
// after a final line end); every other byte stays. Lines are kept whole.
// The reader grows its buffer only while the memory available allows it:
// beyond that the program ends with run-time error 203 (std::bad_alloc).
// Writing: each line's bytes and its line end (CR LF unless another is
// given).
//
// Result codes: 0 success; 3 empty file name (reader); 203 too little memory
// free; 204 no list (writer); -105 a writer asked to read (kRead); a
// negative value is the negated code of the failed file operation (-2 file
// not found, -3 path not found, -5 access denied, -101 disk full, ...).
#ifndef QUILLET_STORAGE_TEXT_FILE_H_
#define QUILLET_STORAGE_TEXT_FILE_H_

#include <cstdint>
#include <string_view>

#include "lists/line_list.h"
#include "storage/text_file_mode.h"
#include "storage/text_lines.h"
#include "text/short_text.h"
#include "text/text_bytes.h"

namespace quillet {

// `lines` always receives a new list (empty, or partial on a read error),
// owned by the caller. A cached name gives a copy of the cached lines. With
// kRegularOnly, a name that is no regular file (a FIFO, a device) gives -106.
[[nodiscard]] ResultCode ReadLines(std::string_view name, LineListVar& lines,
                                   LineOptions options = kLinesAsIs);
// As above; `first_end` receives how the file's first line ends (kNone when
// the file holds no line end or could not be read).
[[nodiscard]] ResultCode ReadLines(std::string_view name, LineListVar& lines, LineOptions options,
                                   LineEnd& first_end);

// Reads standard input to its end as ReadLines reads a file (never from the
// cache). Same results, but no 3.
[[nodiscard]] ResultCode ReadStandardInput(LineListVar& lines, LineOptions options = kLinesAsIs);
[[nodiscard]] ResultCode ReadStandardInput(LineListVar& lines, LineOptions options,
                                           LineEnd& first_end);

// How the writer writes: the file appended to (kAppend, created when
// missing), created anew (kRewrite), or replaced whole (kReplace,
// storage/file_replacement.h) and then not at all when it already holds
// exactly these bytes (kRead writes nothing: -105); each line changed by
// `options`, with `prefix` in front and `line_end` after it.
struct LineWriting {
  OpenMode mode = OpenMode::kAppend;
  LineOptions options = kLinesAsIs;
  std::string_view prefix = {};
  std::string_view line_end = kCrLf;
};

// Writes lines from..to (from below 1: 1; to negative or beyond Count:
// Count) of `lines` as `how` says. Missing directories are created. The
// empty name is standard output. A cached name changes the cached lines as
// the file would change (the same lines, prefix and line options; appended
// for kAppend, in place of the old ones otherwise), and the file is written
// when the entry is released or the program ends, with the line end the
// cached file had.
[[nodiscard]] ResultCode WriteLines(std::string_view name, LineList* lines, std::int32_t from,
                                    std::int32_t to, const LineWriting& how);
[[nodiscard]] ResultCode WriteAllLines(std::string_view name, LineList* lines,
                                       const LineWriting& how);

// Neither operation starts when less than this much memory is free (203).
inline constexpr std::uint64_t kMemoryReserve = 5120;
// Whether less than kMemoryReserve is free now.
bool MemoryBelowReserve();
// The free-memory figure compared with kMemoryReserve. Tests replace it;
// nullptr restores the host's figure.
using MemoryProbe = std::uint64_t (*)();
void SetMemoryProbe(MemoryProbe probe);

// Ends the program with run-time error 203 (throws std::bad_alloc) when
// `bytes` more would not leave an eighth of the memory available: the
// readers ask before every large buffer they take.
void NeedMemory(std::uint64_t bytes);

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_FILE_H_
