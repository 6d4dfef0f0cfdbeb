// The lookups from a character to its byte search the upper half's code
// points sorted at compile time. Recoding between code page 866 and
// Windows-1251 covers the Russian letters and the numero sign; every other
// byte, the pseudographics included, keeps its value. Both directions are
// tables built at compile time.
#include "text/code_page.h"

#include <algorithm>
#include <array>

namespace quillet {
namespace {

struct ByteOf {
  char32_t code;
  unsigned char byte;
};
using ByteIndex = std::array<ByteOf, 128>;

// Entry k of the upper half stands for byte 0x80 + k. Sorting destroys that position, so the byte
// is stored beside its code point first. The binary search in Lookup relies on this order.
constexpr ByteIndex SortedIndex(const std::array<char32_t, 128>& upper_half) {
  ByteIndex index{};
  for (std::size_t k = 0; k < upper_half.size(); ++k) {
    index[k] = ByteOf{upper_half[k], static_cast<unsigned char>(0x80 + k)};
  }
  std::sort(index.begin(), index.end(),
            [](const ByteOf& a, const ByteOf& b) { return a.code < b.code; });
  return index;
}

constexpr ByteIndex kCp866Index = SortedIndex(kCp866UpperHalf);
constexpr ByteIndex kKoi8rIndex = SortedIndex(kKoi8rUpperHalf);

// Gives the byte, or -1 when the page lacks the character. Codes below 0x80 are their own byte and
// must leave early, since the index holds the upper half alone.
int Lookup(const ByteIndex& index, char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  const auto* found =
      std::lower_bound(index.begin(), index.end(), code,
                       [](const ByteOf& entry, char32_t c) { return entry.code < c; });
  // lower_bound stops at the first entry not below the code, which may be a larger neighbour or
  // the end, so both are ruled out before the byte is read.
  return found != index.end() && found->code == code ? found->byte : -1;
}

using ByteMap = std::array<unsigned char, 256>;

constexpr ByteMap MakeCp866ToCp1251() {
  ByteMap map{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned mapped = b;
    if (b >= 0x80 && b <= 0xAF) {
      mapped = b + 0x40;
    } else if (b >= 0xE0 && b <= 0xEF) {
      // Pseudographics at 0xB0-0xDF split the small letters, hence a second shift: 0xAF becomes
      // 0xEF and 0xE0 becomes 0xF0, adjacent in Windows-1251.
      mapped = b + 0x10;
    } else if (b == 0xF0) {
      mapped = 0xA8;
    } else if (b == 0xF1) {
      mapped = 0xB8;
    }
    map[b] = static_cast<unsigned char>(mapped);
  }
  return map;
}

// Not a full inverse of the other map: 0xB9 and '#' both give '#', and 0x80 stays while 0xC0 also
// becomes 0x80.
constexpr ByteMap MakeCp1251ToCp866() {
  ByteMap map{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned mapped = b;
    if (b >= 0xC0 && b <= 0xEF) {
      mapped = b - 0x40;
    } else if (b >= 0xF0) {
      mapped = b - 0x10;
    } else if (b == 0xB9) {
      mapped = '#';
    } else if (b == 0xA8) {
      mapped = 0xF0;
    } else if (b == 0xB8) {
      mapped = 0xF1;
    }
    map[b] = static_cast<unsigned char>(mapped);
  }
  return map;
}

constexpr ByteMap kCp866ToCp1251Map = MakeCp866ToCp1251();
constexpr ByteMap kCp1251ToCp866Map = MakeCp1251ToCp866();

// Null stands for an unknown direction; both callers then hand the input back unchanged.
const ByteMap* MapFor(std::uint8_t direction) {
  if (direction == kCp866ToCp1251) return &kCp866ToCp1251Map;
  if (direction == kCp1251ToCp866) return &kCp1251ToCp866Map;
  return nullptr;
}

}  // namespace

int Cp866ByteOf(char32_t code) { return Lookup(kCp866Index, code); }

int Koi8rByteOf(char32_t code) { return Lookup(kKoi8rIndex, code); }

char RecodeChar(char byte, std::uint8_t direction) {
  const ByteMap* map = MapFor(direction);
  // Where char is signed, byte 0x80 would be a negative index without the cast to unsigned char.
  return map == nullptr ? byte : static_cast<char>((*map)[static_cast<unsigned char>(byte)]);
}

std::string RecodeStr(std::string_view text, std::uint8_t direction) {
  std::string out(text);
  const ByteMap* map = MapFor(direction);
  if (map == nullptr) return out;
  for (char& byte : out) byte = static_cast<char>((*map)[static_cast<unsigned char>(byte)]);
  return out;
}

}  // namespace quillet
