// Folding for rule matching.
//
// A rule and a message line are compared after both are folded: the 14 Latin
// letters that look like Cyrillic ones are replaced by those Cyrillic letters,
// then every letter is upper-cased. Folding keeps the length of a text and the
// position of every character in it, so a position found in a folded line is a
// position in the line itself.
#ifndef QUILLET_ENGINE_MATCH_FOLD_H_
#define QUILLET_ENGINE_MATCH_FOLD_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "text/cp866_literal.h"
#include "text/text_case.h"

namespace quillet {

// Pairs of a Latin letter and the Cyrillic letter that replaces it, applied
// in this order. Only these 14 Latin letters are replaced: the capitals A, E,
// K, M, O, P, T, X, B and the small h are not.
inline constexpr std::string_view kLookAlikeTable = "HНYУCСyуpрaаcсkкuиmтoоnпeеxх"_cp866;

// The rule token that stands for a decimal number.
inline constexpr std::string_view kNumToken = "@Num";

namespace match_fold_detail {

constexpr std::array<unsigned char, 256> MakeFoldMap() {
  std::array<unsigned char, 256> map = ComposeCharPairs(kLookAlikeTable);
  for (unsigned char& mapped : map) mapped = kUpperCaseMap[mapped];
  return map;
}

}  // namespace match_fold_detail

// FoldForMatch of every single byte, indexed by the byte value. Folding a text
// byte by byte through this table is the same as replacing the pairs one
// after another and then upper-casing, since no replacement produces a byte
// that a later pair replaces.
inline constexpr std::array<unsigned char, 256> kFoldMap = match_fold_detail::MakeFoldMap();

// A byte folded twice, as rule matching compares a line that the pass has
// folded already. It differs from kFoldMap only for the small Latin h, which
// ends as the Cyrillic Н.
inline constexpr std::array<unsigned char, 256> kFoldTwiceMap = [] {
  std::array<unsigned char, 256> map{};
  for (unsigned b = 0; b < 256; ++b) map[b] = kFoldMap[kFoldMap[b]];
  return map;
}();

inline char FoldChar(char byte) {
  return static_cast<char>(kFoldMap[static_cast<unsigned char>(byte)]);
}

// The text with the look-alike pairs replaced, then upper-cased.
std::string FoldForMatch(std::string_view text);
// FoldForMatch in place, for the per-line path.
void FoldInPlace(std::span<char> text);
// `out` becomes the folded `text` (through `map`), reusing its storage.
void FoldInto(std::string_view text, std::string& out,
              const std::array<unsigned char, 256>& map = kFoldMap);

}  // namespace quillet

#endif  // QUILLET_ENGINE_MATCH_FOLD_H_
