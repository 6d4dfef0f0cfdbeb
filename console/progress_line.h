// The progress line's text, made to fit the row it is drawn on.
//
// In full the line reads: a carriage return, the share done ("% "), the
// counts in brackets, three blanks and a bar of 50 cells, filled squares for
// the part done and small dots for the rest. On a row too narrow for all of
// it the bar goes first: it shortens to what is left beside the counts, and
// when fewer than kShortestBar cells are left it goes with its blanks. The
// share and the counts are cut only on a row too narrow for them alone.
//
// The text never reaches the row's last column: a character there would
// wrap the one-row area and scroll the line away.
#ifndef QUILLET_CONSOLE_PROGRESS_LINE_H_
#define QUILLET_CONSOLE_PROGRESS_LINE_H_

#include <cstdint>
#include <string>

namespace quillet {

inline constexpr int kFullBar = 50;
inline constexpr int kShortestBar = 10;

struct ProgressText {
  std::string counts;  // "\r", the share and the counts
  std::string bar;     // the blanks and the bar; empty when it does not fit
};

// The line for `current` of `total` lines (1 <= current <= total) on a row
// of `columns` columns.
ProgressText ProgressLine(std::int32_t current, std::int32_t total, int columns);

// The line of an input whose length is not known up front (a stream):
// "\r", the lines read so far and " lines read", cut to the row.
std::string LineCountLine(std::int32_t current, int columns);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_PROGRESS_LINE_H_
