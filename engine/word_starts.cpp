// The vector finder compares 16 bytes at once with the ranges of the
// letter, digit and small-letter classes of code page 866 (a byte b lies in
// [lo, hi] when the unsigned b - lo is at most hi - lo, which SSE2 tells by
// an unsigned minimum and a compare), takes the classes as a 16-bit mask and
// shifts the "no word byte" mask by one place, carrying the last byte of the
// block into the next. The scalar finder reads the same classes from the
// character tables; the tests hold the two to the same bits.
#include "engine/word_starts.h"

#include <array>
#include <cstring>

#include "text/char_class.h"
#include "text/text_case.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {
namespace {

constexpr CharClass kWordChars = kLetterChars | kDigitChars;

// A byte's two classes: bit 0 a letter or digit, bit 1 a small letter.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    kinds[b] = static_cast<std::uint8_t>((kWordChars.Contains(byte) ? 1 : 0) |
                                         (kUpperCaseMap[byte] != byte ? 2 : 0));
  }
  return kinds;
}();

void Resize(std::size_t size, std::vector<std::uint64_t>& starts,
            std::vector<std::uint64_t>& capitals) {
  const std::size_t words = (size + 63) / 64;
  starts.assign(words, 0);
  capitals.assign(words, 0);
}

// Room for the masks, left as they were: the vector finder writes every
// word whole.
void Size(std::size_t size, std::vector<std::uint64_t>& starts,
          std::vector<std::uint64_t>& capitals) {
  const std::size_t words = (size + 63) / 64;
  starts.resize(words);
  capitals.resize(words);
}

void FindScalar(std::string_view line, std::vector<std::uint64_t>& starts,
                std::vector<std::uint64_t>& capitals) {
  bool after_word = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint8_t kind = kByteKinds[static_cast<unsigned char>(line[i])];
    if (!after_word) {
      starts[i / 64] |= std::uint64_t{1} << (i % 64);
      if ((kind & 2) == 0) capitals[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    after_word = (kind & 1) != 0;
  }
}

#if defined(__SSE2__)

// The bytes of `v` in [lo, hi].
inline __m128i InRange(__m128i v, unsigned char lo, unsigned char hi) {
  const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}

// The word-byte and small-letter masks of 16 bytes.
inline void Classify(__m128i v, unsigned& word, unsigned& small) {
  const __m128i latin_small = InRange(v, 'a', 'z');
  const __m128i cyrillic_small =
      _mm_or_si128(_mm_or_si128(InRange(v, 0xA0, 0xAF), InRange(v, 0xE0, 0xEF)),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xF1))));
  const __m128i small_letters = _mm_or_si128(latin_small, cyrillic_small);
  const __m128i words =
      _mm_or_si128(_mm_or_si128(small_letters, InRange(v, '0', '9')),
                   _mm_or_si128(_mm_or_si128(InRange(v, 'A', 'Z'), InRange(v, 0x80, 0x9F)),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xF0)))));
  word = static_cast<unsigned>(_mm_movemask_epi8(words));
  small = static_cast<unsigned>(_mm_movemask_epi8(small_letters));
}

void FindVector(std::string_view line, std::vector<std::uint64_t>& starts,
                std::vector<std::uint64_t>& capitals) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  unsigned carry = 0;  // 1 when the byte before the block is a word byte
  std::uint64_t start_bits = 0;
  std::uint64_t capital_bits = 0;
  for (std::size_t i = 0; i < size; i += 16) {
    __m128i v;
    unsigned keep = 0xFFFF;
    if (i + 16 <= size) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    } else {  // the last bytes, fewer than 16
      alignas(16) unsigned char tail[16] = {};
      std::memcpy(tail, bytes + i, size - i);
      v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
      keep = (1U << (size - i)) - 1;
    }
    unsigned word = 0;
    unsigned small = 0;
    Classify(v, word, small);
    const unsigned begins = ~((word << 1) | carry) & keep;
    carry = (word >> 15) & 1;
    start_bits |= std::uint64_t{begins} << (i % 64);
    capital_bits |= std::uint64_t{begins & ~small} << (i % 64);
    if (i % 64 == 48 || i + 16 >= size) {
      starts[i / 64] = start_bits;
      capitals[i / 64] = capital_bits;
      start_bits = 0;
      capital_bits = 0;
    }
  }
}

#endif

}  // namespace

bool WordStartsVectorised() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

void FindWordStarts(std::string_view line, WordStartFinder finder,
                    std::vector<std::uint64_t>& starts, std::vector<std::uint64_t>& capitals) {
#if defined(__SSE2__)
  if (finder == WordStartFinder::kVector) {
    Size(line.size(), starts, capitals);
    FindVector(line, starts, capitals);
    return;
  }
#endif
  Resize(line.size(), starts, capitals);
  (void)finder;
  FindScalar(line, starts, capitals);
}

}  // namespace quillet
