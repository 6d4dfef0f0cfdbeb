// The buffer is scanned twice with memchr, which runs at memory speed: once
// to count the line ends, so that the list makes room for all lines at once,
// and once to add the lines. Every line bit changes a line only within its
// own bytes or shortens it, so the lines are edited in the buffer itself and
// stay views into it: the file's bytes are held once, with no block per line.
#include "storage/text_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <span>
#include <string_view>

#include "support/code_page.h"
#include "support/text_case.h"
#include "support/trimming.h"

namespace quillet {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
// A list holds lines of up to 4 GiB - 1 bytes.
constexpr std::size_t kMaxLine = std::numeric_limits<std::uint32_t>::max();

using RecodeTable = std::array<char, 256>;

RecodeTable MakeRecodeTable(std::uint8_t direction) {
  RecodeTable table{};
  for (int b = 0; b < 256; ++b) {
    table[static_cast<std::size_t>(b)] = RecodeChar(static_cast<char>(b), direction);
  }
  return table;
}

void Recode(char* text, std::size_t size, const RecodeTable& table) {
  for (std::size_t i = 0; i < size; ++i) {
    text[i] = table[static_cast<unsigned char>(text[i])];
  }
}

// Applies the line bits to the line at `text`; false when the line is dropped.
class LineShaper {
 public:
  explicit LineShaper(TextFileMode mode) : mode_(mode) {
    if ((mode & kToCp1251) != 0) to_cp1251_ = MakeRecodeTable(kCp866ToCp1251);
    if ((mode & kToCp866) != 0) to_cp866_ = MakeRecodeTable(kCp1251ToCp866);
  }

  bool Shape(char* text, std::size_t size, std::string_view& line) const {
    if ((mode_ & kUpperLines) != 0) UpperInPlace(std::span<char>(text, size));
    if ((mode_ & kLowerLines) != 0) LowerInPlace(std::span<char>(text, size));
    line = std::string_view(text, size);
    if ((mode_ & kTrimRightLines) != 0) line = TrimRight(line);
    if ((mode_ & kTrimLeftLines) != 0) line = TrimLeft(line);
    char* const start = text + (line.data() - text);
    if ((mode_ & kToCp1251) != 0) Recode(start, line.size(), to_cp1251_);
    if ((mode_ & kToCp866) != 0) Recode(start, line.size(), to_cp866_);
    if ((mode_ & kStripComments) != 0) {
      line = line.substr(0, line.find(';'));
      if (line.empty()) return false;
    }
    return !(line.empty() && (mode_ & kSkipEmptyLines) != 0);
  }

 private:
  TextFileMode mode_;
  RecodeTable to_cp1251_{};
  RecodeTable to_cp866_{};
};

}  // namespace

void AddTextLines(LineList& lines, std::unique_ptr<char[]> buffer, std::size_t size,
                  TextFileMode mode, LastLine last) {
  char* const begin = buffer.get();
  lines.AdoptBuffer(std::move(buffer));
  if (size == 0) return;
  if (const void* mark = std::memchr(begin, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(mark) - begin);
  }
  // Where the last line end is over: a line after it ends with the data.
  std::size_t tail = 0;
  const auto last_cr =
      std::find(std::make_reverse_iterator(begin + size), std::make_reverse_iterator(begin), kCr);
  if (last_cr.base() != begin) {
    tail = static_cast<std::size_t>(last_cr.base() - begin);
    if (tail < size && begin[tail] == kLf) ++tail;
  }
  // A read cut short may have cut the last line: it is not taken.
  if (last == LastLine::kDrop) size = tail;
  const char* const stop = begin + size;
  const std::size_t count =
      static_cast<std::size_t>(std::count(begin, begin + tail, kCr)) + (tail < size ? 1 : 0);
  const std::size_t room =
      static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lines.Count());
  if (count > room) throw std::bad_alloc();
  lines.Reserve(lines.Count() + static_cast<std::int32_t>(count));

  const bool as_is = (mode & kLineBits) == 0;
  const LineShaper shaper(mode);
  char* p = begin;
  while (p < stop) {
    char* cr = static_cast<char*>(std::memchr(p, kCr, static_cast<std::size_t>(stop - p)));
    char* line_end = cr != nullptr ? cr : const_cast<char*>(stop);
    std::string_view line(p, static_cast<std::size_t>(line_end - p));
    if (line.size() > kMaxLine) throw std::bad_alloc();
    if (as_is || shaper.Shape(p, line.size(), line)) lines.AddView(line);
    if (cr == nullptr) break;
    p = cr + 1;
    if (p < stop && *p == kLf) ++p;
  }
}

}  // namespace quillet
