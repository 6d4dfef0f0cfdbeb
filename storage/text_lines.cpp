// The line ends are counted first (the reader counts them piece by piece as
// it reads), so that the list makes room for all lines at once; then one
// walk finds them again, 64 bytes at a time as a bit mask, so that a line
// costs the few instructions of its own CR and no call per line. Every line
// bit changes a line only within its own bytes or shortens it, so the lines
// are edited in the buffer itself and stay views into it: the file's bytes
// are held once, with no block per line.
#include "storage/text_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The CRs among the 64 bytes at `p`, one bit each.
std::uint64_t CrMask(const char* p) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    mask |= std::uint64_t{bits} << (16 * i);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= std::uint64_t{p[i] == kCr} << i;
  return mask;
#endif
}

constexpr std::size_t kBlock = 64;

std::size_t CountCrs(const char* data, std::size_t size) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Each compare gives -1 per CR; a byte counter holds up to 255 blocks
  // before the counters are summed.
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= size) {
    __m128i counters = zero;
    for (int n = 0; n < 255 && i + 16 <= size; ++n, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, cr));
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < size; ++i) count += data[i] == kCr ? 1 : 0;
  return count;
}

// Calls `f` with the address of every CR of the data, in order. The bytes
// are looked at 64 at a time; a line costs only the bits of its CR.
template <typename F>
void ForEachLineEnd(char* data, std::size_t size, F f) {
  std::size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    for (std::uint64_t mask = CrMask(data + i); mask != 0; mask &= mask - 1) {
      f(data + i + static_cast<std::size_t>(std::countr_zero(mask)));
    }
  }
  for (; i < size; ++i) {
    if (data[i] == kCr) f(data + i);
  }
}

}  // namespace

std::size_t CountLineEnds(const char* data, std::size_t size) { return CountCrs(data, size); }

void AddTextLines(LineList& lines, std::unique_ptr<char[]> buffer, std::size_t size,
                  TextFileMode mode, LastLine last) {
  if (const void* mark = std::memchr(buffer.get(), kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer.get());
  }
  const std::size_t line_ends = CountCrs(buffer.get(), size);
  AddScannedLines(lines, ScannedText{std::move(buffer), size, line_ends}, mode, last);
}

void AddScannedLines(LineList& lines, ScannedText text, TextFileMode mode, LastLine last) {
  char* const begin = text.bytes.get();
  std::size_t size = text.size;
  lines.AdoptBuffer(std::move(text.bytes));
  if (size == 0) return;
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
  const char* const stop = begin + tail;
  const std::size_t count = text.line_ends + (tail < size ? 1 : 0);
  const std::size_t room =
      static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lines.Count());
  if (count > room) throw std::bad_alloc();
  lines.Reserve(lines.Count() + static_cast<std::int32_t>(count));

  const bool as_is = (mode & kLineBits) == 0;
  const LineShaper shaper(mode);
  char* line_start = begin;
  const auto add_line = [&](char* line_end) {
    const auto length = static_cast<std::size_t>(line_end - line_start);
    if (length > kMaxLine) throw std::bad_alloc();
    std::string_view line(line_start, length);
    if (as_is || shaper.Shape(line_start, length, line)) lines.AddView(line);
  };
  ForEachLineEnd(begin, tail, [&](char* cr) {
    add_line(cr);
    line_start = cr + 1;
    if (line_start < stop && *line_start == kLf) ++line_start;
  });
  if (tail < size) {
    line_start = begin + tail;
    add_line(begin + size);
  }
}

}  // namespace quillet
