#include "console/progress_line.h"

#include <algorithm>
#include <cstddef>

#include "text/number_text.h"

namespace quillet {
namespace {

constexpr char kBarDone = '\xFE';     // filled square
constexpr char kBarPending = '\xF9';  // small middle dot
constexpr std::string_view kBarGap = "   ";

// How many characters fit on the row: all but its last column.
std::size_t Room(int columns) { return static_cast<std::size_t>(std::max(columns - 1, 0)); }

// `text` (after its leading carriage return) cut to `room` characters.
void CutToRoom(std::string& text, std::size_t room) {
  if (text.size() > room + 1) text.resize(room + 1);
}

}  // namespace

ProgressText ProgressLine(std::int32_t current, std::int32_t total, int columns) {
  const double share = static_cast<double>(current) / static_cast<double>(total);
  ProgressText line;
  line.counts = "\r";
  line.counts += FormatReal(100.0 * share, 3, 0);
  line.counts += "% [";
  line.counts += RealToStr(current, 3);
  line.counts += '/';
  line.counts += RealToStr(total, 3);
  line.counts += ']';
  const std::size_t room = Room(columns);
  CutToRoom(line.counts, room);

  const std::size_t used = line.counts.size() - 1 + kBarGap.size();
  const int length = used >= room ? 0 : std::min(kFullBar, static_cast<int>(room - used));
  if (length < kShortestBar) return line;
  const int done = std::clamp(static_cast<int>(length * share), 0, length);
  line.bar = kBarGap;
  line.bar.append(static_cast<std::size_t>(done), kBarDone);
  line.bar.append(static_cast<std::size_t>(length - done), kBarPending);
  return line;
}

std::string LineCountLine(std::int32_t current, int columns) {
  std::string line = "\r" + RealToStr(current, 3) + " lines read";
  CutToRoom(line, Room(columns));
  return line;
}

}  // namespace quillet
