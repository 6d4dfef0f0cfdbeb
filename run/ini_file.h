// Named values in a settings file of sections and key=value lines.
//
// The file is worked on as a line list: the copy that the text-file cache
// holds after IniOpen (reads and writes then change only that copy, and the
// cache writes the file back when the program ends, keeping the previous
// version as a backup), or a copy read afresh for one call (a write then
// rewrites the file at once, with a backup). Either way the file is replaced
// whole (a crash leaves the old or the new file complete), keeps the line end
// of its first line (CR LF for a new file), and is left alone when its bytes
// would not change.
//
// Layout:
// - a section header is a line whose trimmed text begins with "[" and holds a
//   "]"; the name is the text between the "[" and the first "]", unchanged;
// - an entry is a line of a section holding "="; after the whole line is
//   trimmed, the key is the text before the first "=" and the value the text
//   after it (blanks around the "=" belong to the key and to the value);
// - a comment is a line whose trimmed text begins with ";"; a key that begins
//   with ";" stands for a comment line when writing;
// - other lines are ignored when reading and kept when writing;
// - only the first section of a name is read or written.
// Sections and keys compare without regard to letter case (code page 866).
// A file in UTF-8 is read as code page 866 and written back in UTF-8, a
// byte order mark and the lines that hold characters code page 866 lacks
// kept as they were.
//
// An empty file name means the default settings file, DefaultIniName().
// Section, key and value arguments are bounded texts (cut at 255 bytes).
#ifndef QUILLET_RUN_INI_FILE_H_
#define QUILLET_RUN_INI_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace quillet {

// The executable's path with the extension ".ini".
std::string DefaultIniName();

// Loads the file into the text-file cache, written back at the end with a
// backup. Result: 0, or the read's code; after -2 (no such file) or -3 (no
// such directory) the cached list is empty and writes create the file at the
// end. After any other failure (the file exists but cannot be read whole) the
// file is left out of the cache, so that nothing can overwrite it: reads give
// their defaults and writes return the read's code.
[[nodiscard]] ResultCode IniOpen(std::string_view file_name = {});

// The value of the key (at most 255 bytes), or `default_value` when the file,
// the section or the key is missing.
std::string IniReadString(std::string_view section, std::string_view key,
                          std::string_view default_value, std::string_view file_name = {});
// The value read as a boolean word, any letter case: "false" "true", "нет"
// "да", "No" "Yes", "0" "1". Any other text gives the default.
bool IniReadBool(std::string_view section, std::string_view key, bool default_value,
                 std::string_view file_name = {});
// The value read as a number: leading blanks, an optional sign, then decimal
// digits within the signed 32-bit range, or "$" and at most 32 bits of
// hexadecimal digits (either letter case; "$FFFFFFFF" is -1). Any other text
// gives the default.
std::int32_t IniReadInt(std::string_view section, std::string_view key, std::int32_t default_value,
                        std::string_view file_name = {});

// Sets the key's value: replaces the section's first entry of the key (its
// key text kept as it stands in the file), or adds the entry at the end of
// the section, or adds the section at the end of the file. A key beginning
// with ";" adds the comment line key + value unless the section holds it.
// A write to a cached file marks it modified even when nothing changes.
// Result: 0 for a cached file; otherwise the code of the read (when it failed
// other than with -2 or -3, nothing is written) or of the rewrite.
[[nodiscard]] ResultCode IniWriteString(std::string_view section, std::string_view key,
                                        std::string_view value, std::string_view file_name = {});
// Writes "Yes" or "No".
[[nodiscard]] ResultCode IniWriteBool(std::string_view section, std::string_view key, bool value,
                                      std::string_view file_name = {});
// Writes the decimal text of the value.
[[nodiscard]] ResultCode IniWriteInt(std::string_view section, std::string_view key,
                                     std::int32_t value, std::string_view file_name = {});

}  // namespace quillet

#endif  // QUILLET_RUN_INI_FILE_H_
