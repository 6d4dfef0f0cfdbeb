// How text files are opened (OpenMode, for the opener and the writer) and
// what the reader and the writer do to their lines (LineOptions).
#ifndef QUILLET_STORAGE_TEXT_FILE_MODE_H_
#define QUILLET_STORAGE_TEXT_FILE_MODE_H_

#include <cstdint>

namespace quillet {

enum class OpenMode : std::uint8_t {
  kRead,     // an existing file, from its start
  kAppend,   // written at its end; created when missing, never truncated
  kRewrite,  // created anew, empty
  kReplace,  // written beside the old file and renamed over it when closed,
             // the old content kept as a backup copy (file_replacement.h)
};

// The line options word of the reader and the writer: each bit changes or
// drops lines, except kNoCache, which passes the text-file cache by.
using LineOptions = std::uint32_t;

inline constexpr LineOptions kLinesAsIs = 0;  // every line as it stands
inline constexpr LineOptions kUpperLines = 1;
inline constexpr LineOptions kLowerLines = 2;
inline constexpr LineOptions kToCp866 = 4;
inline constexpr LineOptions kToCp1251 = 8;
inline constexpr LineOptions kTrimRightLines = 16;
inline constexpr LineOptions kTrimLeftLines = 32;
inline constexpr LineOptions kSkipEmptyLines = 64;
inline constexpr LineOptions kStripComments = 128;
inline constexpr LineOptions kNoCache = 512;
// Read only a regular file: a FIFO or a device (a name linked to /dev/zero)
// is refused with -106 at once, never waited for or read without end.
inline constexpr LineOptions kRegularOnly = 1024;

// The bits that change or drop lines; without them the lines are the bytes
// as they stand.
inline constexpr LineOptions kLineBits = kUpperLines | kLowerLines | kToCp866 | kToCp1251 |
                                         kTrimRightLines | kTrimLeftLines | kSkipEmptyLines |
                                         kStripComments;

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_FILE_MODE_H_
