// The line ends are counted first (the reader counts them piece by piece as
// it reads), so that the list makes room for all lines at once; then one
// walk finds them again, 64 bytes at a time as bit masks of the CRs and the
// LFs, so that a line costs the few instructions of its own line end and no
// call per line. An LF right after a CR is part of that CR's line end: the
// masks drop it by shifting the CR mask one byte on, carried across blocks.
// Every line bit changes a line only within its own bytes or shortens it,
// so the lines are edited in the buffer itself and stay views into it: the
// file's bytes are held once, with no block per line.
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

#include "text/code_page.h"
#include "text/text_bytes.h"
#include "text/text_case.h"
#include "text/trimming.h"

namespace quillet {
namespace {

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
  explicit LineShaper(LineOptions options) : options_(options) {
    if ((options & kToCp1251) != 0) to_cp1251_ = MakeRecodeTable(kCp866ToCp1251);
    if ((options & kToCp866) != 0) to_cp866_ = MakeRecodeTable(kCp1251ToCp866);
  }

  bool Shape(char* text, std::size_t size, std::string_view& line) const {
    if ((options_ & kUpperLines) != 0) UpperInPlace(std::span<char>(text, size));
    if ((options_ & kLowerLines) != 0) LowerInPlace(std::span<char>(text, size));
    line = std::string_view(text, size);
    if ((options_ & kTrimRightLines) != 0) line = TrimRight(line);
    if ((options_ & kTrimLeftLines) != 0) line = TrimLeft(line);
    char* const start = text + (line.data() - text);
    if ((options_ & kToCp1251) != 0) Recode(start, line.size(), to_cp1251_);
    if ((options_ & kToCp866) != 0) Recode(start, line.size(), to_cp866_);
    if ((options_ & kStripComments) != 0) {
      line = line.substr(0, line.find(';'));
      if (line.empty()) return false;
    }
    return !(line.empty() && (options_ & kSkipEmptyLines) != 0);
  }

 private:
  LineOptions options_;
  RecodeTable to_cp1251_{};
  RecodeTable to_cp866_{};
};

constexpr std::size_t kBlock = 64;

bool IsLineEndByte(char byte) { return byte == kCr || byte == kLf; }
bool IsPadding(char byte) { return byte == kCtrlZ || IsLineEndByte(byte); }

struct BlockMasks {
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
};

// The CRs and the LFs among the 64 bytes at `p`, one bit each.
BlockMasks Masks(const char* p) {
  BlockMasks masks;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto cr_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    const auto lf_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    masks.cr |= std::uint64_t{cr_bits} << (16 * i);
    masks.lf |= std::uint64_t{lf_bits} << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i) {
    masks.cr |= std::uint64_t{p[i] == kCr} << i;
    masks.lf |= std::uint64_t{p[i] == kLf} << i;
  }
#endif
  return masks;
}

// The line ends among `size` bytes: every CR, and every LF that does not
// follow a CR (`after_cr` says whether the byte before the data was one).
std::size_t CountLineEnds(const char* data, std::size_t size, bool after_cr) {
  if (size == 0) return 0;
  std::size_t count = data[0] == kCr || (data[0] == kLf && !after_cr) ? 1 : 0;
  std::size_t i = 1;
#if defined(__SSE2__)
  // Each compare gives -1 per line end; a byte counter holds up to 255
  // chunks before the counters are summed. The bytes one position back tell
  // which LFs follow a CR.
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= size) {
    __m128i counters = zero;
    for (int n = 0; n < 255 && i + 16 <= size; ++n, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
      const __m128i ends =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                       _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf)));
      counters = _mm_sub_epi8(counters, ends);
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < size; ++i) {
    count += data[i] == kCr || (data[i] == kLf && data[i - 1] != kCr) ? 1 : 0;
  }
  return count;
}

// Calls `f` with the address of every line end of the data, in order: each
// CR, and each LF that does not follow a CR. The bytes are looked at 64 at a
// time; a line costs only the bits of its line end.
template <typename Char, typename F>
void ForEachLineEnd(Char* data, std::size_t size, F f) {
  std::size_t i = 0;
  std::uint64_t carry = 0;  // 1 when the byte before the block is a CR
  for (; i + kBlock <= size; i += kBlock) {
    const BlockMasks masks = Masks(data + i);
    std::uint64_t ends = masks.cr | (masks.lf & ~((masks.cr << 1) | carry));
    carry = masks.cr >> 63;
    for (; ends != 0; ends &= ends - 1) {
      f(data + i + static_cast<std::size_t>(std::countr_zero(ends)));
    }
  }
  for (; i < size; ++i) {
    if (data[i] == kCr || (data[i] == kLf && (i == 0 || data[i - 1] != kCr))) f(data + i);
  }
}

// Where the data ends once its end-of-file padding is cut off.
std::size_t PaddingStart(const char* data, std::size_t size) {
  std::size_t end = size;
  while (end > 0 && IsPadding(data[end - 1])) --end;
  const void* mark = std::memchr(data + end, kCtrlZ, size - end);
  return mark == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(mark) - data);
}

}  // namespace

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kNone:
    case LineEnd::kCrLf:
      break;
  }
  return kCrLf;
}

std::size_t SizeWithoutEndPadding(std::string_view data) {
  return PaddingStart(data.data(), data.size());
}

void LineEndCounter::Add(const char* data, std::size_t size) {
  if (size == 0) return;
  count_ += CountLineEnds(data, size, after_cr_);
  after_cr_ = data[size - 1] == kCr;
}

LineEnd AddTextLines(LineList& lines, std::unique_ptr<char[]> buffer, std::size_t size,
                     LineOptions options, LastLine last) {
  LineEndCounter counter;
  counter.Add(buffer.get(), size);
  return AddScannedLines(lines, ScannedText{std::move(buffer), size, counter.count()}, options,
                         last);
}

LineEnd AddScannedLines(LineList& lines, ScannedText text, LineOptions options, LastLine last) {
  char* const begin = text.bytes.get();
  std::size_t size = text.size;
  lines.AdoptBuffer(std::move(text.bytes));
  if (size == 0) return LineEnd::kNone;
  // The padding starts with a Ctrl-Z, so no LF of it belongs to a CR before.
  const std::size_t padding = PaddingStart(begin, size);
  const std::size_t line_ends =
      text.line_ends - CountLineEnds(begin + padding, size - padding, false);
  size = padding;
  // Where the last line end is over: a line after it ends with the data.
  const auto last_end = std::find_if(std::make_reverse_iterator(begin + size),
                                     std::make_reverse_iterator(begin), IsLineEndByte);
  const auto tail = static_cast<std::size_t>(last_end.base() - begin);
  // A read cut short may have cut the last line: it is not taken.
  if (last == LastLine::kDrop) size = tail;
  const char* const stop = begin + tail;
  const std::size_t count = line_ends + (tail < size ? 1 : 0);
  const std::size_t room =
      static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lines.Count());
  if (count > room) throw std::bad_alloc();
  lines.Reserve(lines.Count() + static_cast<std::int32_t>(count));

  const bool as_is = (options & kLineBits) == 0;
  const LineShaper shaper(options);
  char* line_start = begin;
  LineEnd first = LineEnd::kNone;
  const auto add_line = [&](char* line_end) {
    const auto length = static_cast<std::size_t>(line_end - line_start);
    if (length > kMaxLine) throw std::bad_alloc();
    std::string_view line(line_start, length);
    if (as_is || shaper.Shape(line_start, length, line)) lines.AddView(line);
  };
  ForEachLineEnd(begin, tail, [&](char* end) {
    add_line(end);
    line_start = end + 1;
    const bool pair = *end == kCr && line_start < stop && *line_start == kLf;
    if (first == LineEnd::kNone) {
      first = pair ? LineEnd::kCrLf : (*end == kCr ? LineEnd::kCr : LineEnd::kLf);
    }
    if (pair) ++line_start;
  });
  if (tail < size) {
    line_start = begin + tail;
    add_line(begin + size);
  }
  return first;
}

}  // namespace quillet

namespace quillet {

LineEnd AppendLineViews(std::string_view data, std::vector<std::string_view>& lines) {
  const char* const begin = data.data();
  const std::size_t size = data.size();
  if (size == 0) return LineEnd::kNone;
  const auto last_end = std::find_if(data.rbegin(), data.rend(), IsLineEndByte);
  const auto tail = static_cast<std::size_t>(data.rend() - last_end);
  const char* line_start = begin;
  const char* const stop = begin + tail;
  LineEnd first = LineEnd::kNone;
  ForEachLineEnd(begin, tail, [&](const char* end) {
    lines.emplace_back(line_start, static_cast<std::size_t>(end - line_start));
    line_start = end + 1;
    const bool pair = *end == kCr && line_start < stop && *line_start == kLf;
    if (first == LineEnd::kNone) {
      first = pair ? LineEnd::kCrLf : (*end == kCr ? LineEnd::kCr : LineEnd::kLf);
    }
    if (pair) ++line_start;
  });
  if (tail < size) lines.emplace_back(begin + tail, size - tail);
  return first;
}

void TextLineCounter::Add(std::string_view piece) {
  if (piece.empty()) return;
  const char* const data = piece.data();
  const std::size_t size = piece.size();
  line_ends_ += CountLineEnds(data, size, after_cr_);
  // The run of padding bytes that ends the piece begins at `run`.
  std::size_t run = size;
  while (run > 0 && IsPadding(data[run - 1])) --run;
  const void* mark = std::memchr(data + run, kCtrlZ, size - run);
  if (run > 0) {
    // A byte of text: the data's final run begins in this piece.
    run_has_ctrl_z_ = mark != nullptr;
    if (run_has_ctrl_z_) {
      const auto z = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
      run_line_ends_ = CountLineEnds(data + z, size - z, false);
      run_after_line_end_ = z > run;
    }
  } else if (run_has_ctrl_z_) {
    // The whole piece lengthens a run that holds a Ctrl-Z already.
    run_line_ends_ += CountLineEnds(data, size, after_cr_);
  } else if (mark != nullptr) {
    const auto z = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
    run_has_ctrl_z_ = true;
    run_line_ends_ = CountLineEnds(data + z, size - z, false);
    run_after_line_end_ = z > 0 || !seen_ || last_is_line_end_;
  }
  seen_ = true;
  last_is_line_end_ = IsLineEndByte(data[size - 1]);
  after_cr_ = data[size - 1] == kCr;
}

std::uint64_t TextLineCounter::Lines() const {
  if (run_has_ctrl_z_) return line_ends_ - run_line_ends_ + (run_after_line_end_ ? 0 : 1);
  return line_ends_ + (seen_ && !last_is_line_end_ ? 1 : 0);
}

}  // namespace quillet
