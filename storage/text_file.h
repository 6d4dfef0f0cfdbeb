// Text files read into and written from line lists.
//
// Reading: CR or CR LF ends a line, a lone LF is an ordinary byte, Ctrl-Z
// ends the file, the end of the file ends the last line (no empty line after
// a final line end), every other byte stays. Lines are kept whole.
// Writing: each line's bytes and CR LF.
//
// Result codes: 0 success; 3 empty file name (reader); 203 too little memory
// free; 204 no list (writer); a negative value is the negated code of the
// failed file operation (-2 file not found, -3 path not found, -5 access
// denied, -101 disk full, ...).
#ifndef QUILLET_STORAGE_TEXT_FILE_H_
#define QUILLET_STORAGE_TEXT_FILE_H_

#include <cstdint>
#include <string_view>

#include "storage/line_list.h"
#include "storage/text_file_mode.h"
#include "support/short_text.h"

namespace quillet {

// `lines` always receives a new list (empty, or partial on a read error),
// owned by the caller. A cached name gives a copy of the cached lines.
[[nodiscard]] ResultCode ReadLines(std::string_view name, LineListVar& lines, TextFileMode mode);

// Reads standard input to its end as ReadLines reads a file (never from the
// cache). Same results, but no 3.
[[nodiscard]] ResultCode ReadStandardInput(LineListVar& lines, TextFileMode mode);

// Writes lines from..to (from below 1: 1; to negative or beyond Count:
// Count) of `lines`, each with `prefix` in front. Without kOpenRewrite the file is appended to
// (created when missing); with it the file is created anew, keeping a backup
// with kKeepBackup. Missing directories are created. The empty name is
// standard output. A cached name replaces the cached lines instead.
[[nodiscard]] ResultCode WriteLines(std::string_view name, LineList* lines, std::int32_t from,
                                    std::int32_t to, std::string_view prefix, TextFileMode mode);
[[nodiscard]] ResultCode WriteAllLines(std::string_view name, LineList* lines,
                                       std::string_view prefix, TextFileMode mode);

// Neither operation starts when less than this much memory is free (203).
inline constexpr std::uint64_t kMemoryReserve = 5120;
// The free-memory figure compared with kMemoryReserve. Tests replace it;
// nullptr restores the host's figure.
using MemoryProbe = std::uint64_t (*)();
void SetMemoryProbe(MemoryProbe probe);

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_FILE_H_
