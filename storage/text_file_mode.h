// TextFileMode: the 32-bit option word of the text-file reader, the writer
// and the file opener.
#ifndef QUILLET_STORAGE_TEXT_FILE_MODE_H_
#define QUILLET_STORAGE_TEXT_FILE_MODE_H_

#include <cstdint>

namespace quillet {

using TextFileMode = std::uint32_t;

// Line bits, applied by the reader and the writer.
inline constexpr TextFileMode kUpperLines = 1;
inline constexpr TextFileMode kLowerLines = 2;
inline constexpr TextFileMode kToCp866 = 4;
inline constexpr TextFileMode kToCp1251 = 8;
inline constexpr TextFileMode kTrimRightLines = 16;
inline constexpr TextFileMode kTrimLeftLines = 32;
inline constexpr TextFileMode kSkipEmptyLines = 64;
inline constexpr TextFileMode kStripComments = 128;
inline constexpr TextFileMode kNoCache = 512;

// Open bits, applied by the opener.
inline constexpr TextFileMode kOpenRead = 1024;
inline constexpr TextFileMode kOpenAppend = 2048;
inline constexpr TextFileMode kOpenRewrite = 4096;
inline constexpr TextFileMode kMakeDirs = 8192;
inline constexpr TextFileMode kTextFile = 16384;
inline constexpr TextFileMode kKeepBackup = 32768;
inline constexpr TextFileMode kLanguageExt = 65536;
// Read only a regular file: a FIFO or a device (a name linked to /dev/zero)
// is refused with 106 at once, never waited for or read without end.
inline constexpr TextFileMode kRegularOnly = 131072;

}  // namespace quillet

#endif  // QUILLET_STORAGE_TEXT_FILE_MODE_H_
