// The charset of a text file read as lines: the file's lines are taken as
// code page 866 and written back in the charset they came in.
//
// A file is UTF-8 when all of it is valid UTF-8 and holds a character of two
// bytes or more (a byte order mark counts); every other file is code page
// 866 and its lines stay as read. A UTF-8 file's lines become their cp866
// form, one byte per character, a character that code page 866 lacks
// becoming byte 127; such a line is kept with its own bytes, so that it can
// be reported or written back unchanged.
#ifndef QUILLET_STORAGE_FILE_CHARSET_H_
#define QUILLET_STORAGE_FILE_CHARSET_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_list.h"
#include "text/charset.h"

namespace quillet {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line of a UTF-8 file that held a character code page 866 lacks.
struct LackingLine {
  std::int32_t position = 0;  // its line number in the file
  std::string form;           // its cp866 form
  std::string bytes;          // its bytes in the file
};

// A file read as code page 866 whose lines are of two charsets: text typed
// into it from a UTF-8 terminal, or a UTF-8 file with a line of other bytes.
enum class MixedCharsets {
  kNone,
  kUtf8InCp866,  // `mixed_line` is UTF-8 in a file of code page 866
  kCp866InUtf8,  // `mixed_line` is not UTF-8 in a file of UTF-8 lines
};

// A line counts as UTF-8 among lines of code page 866 when it is valid
// UTF-8 holding at least this many characters of two bytes or more: a
// short word of code page 866 can be valid UTF-8 by chance.
inline constexpr int kMixedUtf8Characters = 4;

struct FileCharset {
  Charset charset = Charset::kCp866;
  bool byte_order_mark = false;  // a UTF-8 file that began with one
  std::vector<LackingLine> lacking;
  // For a code page 866 file: whether its lines are of two charsets, and
  // the first line (1-based) of the charset that is not the file's: a line
  // of UTF-8 when the other lines are more often code page 866 than UTF-8,
  // else the first line that is not UTF-8.
  MixedCharsets mixed = MixedCharsets::kNone;
  std::int32_t mixed_line = 0;
};

// Detects the charset of `lines`, a file read as it stands, and, for a UTF-8
// file, replaces each line by its cp866 form and takes the byte order mark
// off the first. Nothing changes for a code page 866 file, which is still
// read whole as code page 866 when its lines are of two charsets (it is
// told in `mixed`). `lines` may hold no list.
FileCharset DecodeLines(LineListVar& lines);

// `lines` (code page 866) as the file of `charset` holds them: for a UTF-8
// file each line in UTF-8 (a line of `lacking`, unchanged, as its own
// bytes) and the byte order mark in front of the first when the file had
// one; for a code page 866 file a copy. nullptr for no list.
LineListVar EncodeLines(LineList* lines, const FileCharset& charset);

// Takes a byte order mark off the first line, whatever the file's charset.
void DropByteOrderMark(LineList& lines);

}  // namespace quillet

#endif  // QUILLET_STORAGE_FILE_CHARSET_H_
