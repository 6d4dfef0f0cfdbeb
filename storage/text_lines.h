// The text-file format: splitting bytes read from a file into lines, with
// the reader's line bits applied.
//
// A line ends at CR LF, at a lone LF and at a lone CR, so that files saved
// on DOS, on Unix and on old Macs read alike. Byte 26 (Ctrl-Z) ends the data
// only when nothing but bytes 26, CR and LF follow it (the padding that DOS
// editors leave at the end); anywhere else it is an ordinary byte of its
// line. The end of the data ends the last line, so a final line end gives no
// empty line after it and no bytes give no lines. Every other byte stays.
#ifndef QUILLET_STORAGE_TEXT_LINES_H_
#define QUILLET_STORAGE_TEXT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lists/line_list.h"
#include "storage/text_file_mode.h"

namespace quillet {

// How a line ends; kNone for data without any line end.
enum class LineEnd : std::uint8_t { kNone, kCrLf, kLf, kCr };

// The bytes of the line end. kNone gives CR LF, the line end of the files
// the program makes.
std::string_view LineEndText(LineEnd end);

// The size of `data` without its end-of-file padding: from the first Ctrl-Z
// after which nothing but Ctrl-Z, CR and LF follows, to the end.
std::size_t SizeWithoutEndPadding(std::string_view data);

enum class LastLine {
  kKeep,  // the data is all there is: a last line without line end counts
  kDrop,  // the data was cut short: a last line without line end goes
};

// Counts the line ends of data that arrives in pieces: a CR at the end of
// one piece and an LF at the start of the next are one line end.
class LineEndCounter {
 public:
  void Add(const char* data, std::size_t size);
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
  bool after_cr_ = false;
};

// Appends the lines of the first `size` bytes of `buffer` to `lines`, each
// changed by the line bits of `options` in this order: UpperLines, LowerLines,
// TrimRightLines, TrimLeftLines, ToCp1251, ToCp866, then StripComments (cut
// at the first ';', dropped when nothing is left) and SkipEmptyLines. The
// list takes over the buffer: its lines are views into it, changed in place.
// Returns how the data's first line ends. Throws std::bad_alloc when the
// lines do not fit into a list (more than 2^31 - 1 lines, or a line of
// 4 GiB or more).
LineEnd AddTextLines(LineList& lines, std::unique_ptr<char[]> buffer, std::size_t size,
                     LineOptions options, LastLine last = LastLine::kKeep);

// Bytes that a reader has looked at already: `line_ends` line ends among
// all `size` bytes, the end-of-file padding included.
struct ScannedText {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t line_ends = 0;
};
// AddTextLines of bytes whose line ends are counted already.
LineEnd AddScannedLines(LineList& lines, ScannedText text, LineOptions options,
                        LastLine last = LastLine::kKeep);

// Appends a view of each line of `data` to `lines`, as AddTextLines without
// line bits splits them, except that `data` is taken as it is: the caller
// cuts off end padding first (SizeWithoutEndPadding) when `data` ends the
// file. Returns how the first line ends.
LineEnd AppendLineViews(std::string_view data, std::vector<std::string_view>& lines);

// Counts the lines that AddTextLines would give for data that arrives in
// pieces, end padding included: the count is known once the last piece is
// in.
class TextLineCounter {
 public:
  void Add(std::string_view piece);
  std::uint64_t Lines() const;

 private:
  std::uint64_t line_ends_ = 0;
  bool after_cr_ = false;
  bool seen_ = false;  // whether any byte came in
  bool last_is_line_end_ = false;
  // The run of bytes 26, CR and LF that the data ends with so far: whether
  // it holds a 26, the line ends from its first 26 on, and whether the byte
  // before that 26 ends a line (or there is none).
  bool run_has_ctrl_z_ = false;
  std::uint64_t run_line_ends_ = 0;
  bool run_after_line_end_ = false;
};

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_LINES_H_
