// Letter case in code page 866 and single-byte replacement.
//
// Only the letters change case: Latin a-z, Cyrillic а-п (0xA0-0xAF), р-я
// (0xE0-0xEF) and ё (0xF1) and their capitals. Pseudographics, the further
// letters 0xF2-0xF7 and every other byte keep their value. Every
// case-insensitive comparison of the system compares UpperStr forms.
#ifndef QUILLET_TEXT_TEXT_CASE_H_
#define QUILLET_TEXT_TEXT_CASE_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace quillet {
namespace text_case_detail {

constexpr std::array<unsigned char, 256> MakeUpperMap() {
  std::array<unsigned char, 256> map{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned mapped = b;
    if ((b >= 0x61 && b <= 0x7A) || (b >= 0xA0 && b <= 0xAF)) {
      mapped = b - 0x20;
    } else if (b >= 0xE0 && b <= 0xEF) {
      mapped = b - 0x50;
    } else if (b == 0xF1) {
      mapped = 0xF0;
    }
    map[b] = static_cast<unsigned char>(mapped);
  }
  return map;
}

constexpr std::array<unsigned char, 256> MakeLowerMap() {
  std::array<unsigned char, 256> map{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned mapped = b;
    if ((b >= 0x41 && b <= 0x5A) || (b >= 0x80 && b <= 0x8F)) {
      mapped = b + 0x20;
    } else if (b >= 0x90 && b <= 0x9F) {
      mapped = b + 0x50;
    } else if (b == 0xF0) {
      mapped = 0xF1;
    }
    map[b] = static_cast<unsigned char>(mapped);
  }
  return map;
}

}  // namespace text_case_detail

// The case maps as tables indexed by the byte value, for loops that fold
// every byte of a line.
inline constexpr std::array<unsigned char, 256> kUpperCaseMap = text_case_detail::MakeUpperMap();
inline constexpr std::array<unsigned char, 256> kLowerCaseMap = text_case_detail::MakeLowerMap();

char UpperChar(char byte);
char LowerChar(char byte);
// True when UpperChar leaves the byte unchanged: false only for lower-case
// letters.
bool IsUpperChar(char byte);

std::string UpperStr(std::string_view text);
std::string LowerStr(std::string_view text);
void UpperInPlace(std::span<char> text);
void LowerInPlace(std::span<char> text);

// Every `source` byte of the text replaced by `target`.
std::string ReplaceChar(std::string_view text, char source, char target);
// ReplaceChar for each (source, target) pair of `pairs`, read two bytes at a
// time in order; a last odd byte is ignored. A later pair also replaces what
// an earlier one produced.
std::string ReplaceCharPairs(std::string_view text, std::string_view pairs);
void ReplaceCharPairsInPlace(std::span<char> text, std::string_view pairs);

// The byte table that replacing the pairs one after another amounts to:
// entry b is what byte b becomes.
constexpr std::array<unsigned char, 256> ComposeCharPairs(std::string_view pairs) {
  std::array<unsigned char, 256> map{};
  for (unsigned b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto source = static_cast<unsigned char>(pairs[i]);
    const auto target = static_cast<unsigned char>(pairs[i + 1]);
    for (unsigned char& mapped : map) {
      if (mapped == source) mapped = target;
    }
  }
  return map;
}
void ReplaceCharInPlace(std::span<char> text, char source, char target);

}  // namespace quillet

#endif  // QUILLET_TEXT_TEXT_CASE_H_
