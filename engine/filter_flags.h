// FilterFlags: the option word of a pass over a message's lines. Each
// option is one bit of a fixed value; a set of options is written as the
// bits it holds, and the passes of a message take the engine's word with
// some of the line tests cleared.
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

// Every line takes part, quoted or not.
inline constexpr FilterFlags kBothLineKinds = kQuotedLines | kPlainLines;
// The tests of the line loop that a pass of a message may leave out; the
// names test is not among them, it runs wherever a pass has names.
inline constexpr FilterFlags kLineTests = kServiceInfo | kLineRuleTest | kHardHeader | kHardFooter;
// The bits that the names test reads.
inline constexpr FilterFlags kBothNames = kFirstName | kSecondName;

// The engine's default and the program's flags: every line takes part,
// blank runs are cut, every test runs, the names test uses the first name
// of each entry, and every removal is shown.
inline constexpr FilterFlags kDefaultFilterFlags =
    kBothLineKinds | kOneBlankLine | kLineTests | kFirstName | kLogDeletions;

// `flags` with, of the line tests, only those in `tests` left where they
// were set; every other bit stays as it is.
constexpr FilterFlags KeepLineTests(FilterFlags flags, FilterFlags tests) {
  return flags & ~(kLineTests & ~tests);
}

}  // namespace quillet

#endif  // QUILLET_ENGINE_FILTER_FLAGS_H_
