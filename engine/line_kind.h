// What kind of line a message line is: quoted, ellipsis, tearline, origin.
//
// All are pure functions of the line's bytes (code page 866).
#ifndef QUILLET_ENGINE_LINE_KIND_H_
#define QUILLET_ENGINE_LINE_KIND_H_

#include <cstddef>
#include <string_view>

namespace quillet {

// A line is quoted when its first '>' stands within its first 12 bytes.
inline constexpr std::size_t kQuoteScanLimit = 12;

bool IsQuoteLine(std::string_view line);
// For a quoted line, what follows the run of '>' that begins at its first
// '>' (a blank after the run stays); any other line unchanged.
std::string_view StripQuotePrefix(std::string_view line);
// The line without its quote prefix and trimmed of blanks begins with "...".
bool IsEllipsisLine(std::string_view line);
// ... begins with "---" or "-+-".
bool IsTearLine(std::string_view line);
// ... folded, begins with the folded "+ Origin" or "* Origin".
bool IsOriginLine(std::string_view line);

}  // namespace quillet

#endif  // QUILLET_ENGINE_LINE_KIND_H_
