// FilterFlags: the option word of a pass over a message's lines.
#ifndef QUILLET_ENGINE_FILTER_FLAGS_H_
#define QUILLET_ENGINE_FILTER_FLAGS_H_

#include <cstdint>

namespace quillet {

using FilterFlags = std::uint32_t;

// Quoted lines take part in the tests and in hard header and footer removal.
inline constexpr FilterFlags kQuotedLines = 1;
// Lines that are not quoted take part.
inline constexpr FilterFlags kPlainLines = 2;
// After the line loop every run of blank lines is cut to its first line.
inline constexpr FilterFlags kOneBlankLine = 4;
// Ellipsis, tear and origin lines are removed.
inline constexpr FilterFlags kServiceInfo = 8;
// A line that a rule matches is removed.
inline constexpr FilterFlags kLineRuleTest = 16;
// A line that a rule matches goes with every line above it.
inline constexpr FilterFlags kHardHeader = 32;
// A line that a rule matches goes with the lines below it, up to a stop line.
inline constexpr FilterFlags kHardFooter = 64;
// The names test uses the first, the second name of each names entry.
inline constexpr FilterFlags kFirstName = 128;
inline constexpr FilterFlags kSecondName = 256;
// Every removal writes one line to the console.
inline constexpr FilterFlags kLogDeletions = 1024;

// The engine's default and the program's flags: all but kSecondName.
inline constexpr FilterFlags kDefaultFilterFlags = 1279;

}  // namespace quillet

#endif  // QUILLET_ENGINE_FILTER_FLAGS_H_
