// The text-file format: splitting bytes read from a file into lines, with
// the reader's line bits applied.
//
// A line ends at CR; a CR followed by LF ends it together with the LF. A
// lone LF is an ordinary byte. The first Ctrl-Z ends the data. The end of the
// data ends the last line, so a final line end gives no empty line after it
// and no bytes give no lines. Every other byte stays.
#ifndef QUILLET_STORAGE_TEXT_LINES_H_
#define QUILLET_STORAGE_TEXT_LINES_H_

#include <cstddef>
#include <memory>

#include "storage/line_list.h"
#include "storage/text_file_mode.h"

namespace quillet {

// The bits that change or drop lines; without them the lines are the bytes
// as they stand.
inline constexpr TextFileMode kLineBits = kUpperLines | kLowerLines | kToCp866 | kToCp1251 |
                                          kTrimRightLines | kTrimLeftLines | kSkipEmptyLines |
                                          kStripComments;

enum class LastLine {
  kKeep,  // the data is all there is: a last line without line end counts
  kDrop,  // the data was cut short: a last line without line end goes
};

// Appends the lines of the first `size` bytes of `buffer` to `lines`, each
// changed by the line bits of `mode` in this order: UpperLines, LowerLines,
// TrimRightLines, TrimLeftLines, ToCp1251, ToCp866, then StripComments (cut
// at the first ';', dropped when nothing is left) and SkipEmptyLines. The
// list takes over the buffer: its lines are views into it, changed in place.
// Throws std::bad_alloc when the lines do not fit into a list (more than
// 2^31 - 1 lines, or a line of 4 GiB or more).
void AddTextLines(LineList& lines, std::unique_ptr<char[]> buffer, std::size_t size,
                  TextFileMode mode, LastLine last = LastLine::kKeep);

// The number of CRs among `size` bytes.
std::size_t CountLineEnds(const char* data, std::size_t size);

// Bytes that a reader has looked at already: they hold no Ctrl-Z, and
// `line_ends` CRs.
struct ScannedText {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t line_ends = 0;
};
// AddTextLines of bytes already cut at their Ctrl-Z and counted.
void AddScannedLines(LineList& lines, ScannedText text, TextFileMode mode,
                     LastLine last = LastLine::kKeep);

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_LINES_H_
