// Case mapping runs for every byte of every message line, so every operation
// here is a table lookup per byte; the tables are built at compile time in
// text_case.h.
#include "text/text_case.h"

#include <cstddef>

namespace quillet {
namespace {

char Map(const std::array<unsigned char, 256>& map, char byte) {
  return static_cast<char>(map[static_cast<unsigned char>(byte)]);
}

void MapInPlace(const std::array<unsigned char, 256>& map, std::span<char> text) {
  for (char& byte : text) byte = Map(map, byte);
}

std::string Mapped(const std::array<unsigned char, 256>& map, std::string_view text) {
  std::string out(text);
  MapInPlace(map, out);
  return out;
}

}  // namespace

char UpperChar(char byte) { return Map(kUpperCaseMap, byte); }
char LowerChar(char byte) { return Map(kLowerCaseMap, byte); }
bool IsUpperChar(char byte) { return UpperChar(byte) == byte; }

std::string UpperStr(std::string_view text) { return Mapped(kUpperCaseMap, text); }
std::string LowerStr(std::string_view text) { return Mapped(kLowerCaseMap, text); }
void UpperInPlace(std::span<char> text) { MapInPlace(kUpperCaseMap, text); }
void LowerInPlace(std::span<char> text) { MapInPlace(kLowerCaseMap, text); }

void ReplaceCharInPlace(std::span<char> text, char source, char target) {
  for (char& byte : text) {
    if (byte == source) byte = target;
  }
}

std::string ReplaceChar(std::string_view text, char source, char target) {
  std::string out(text);
  ReplaceCharInPlace(out, source, target);
  return out;
}

void ReplaceCharPairsInPlace(std::span<char> text, std::string_view pairs) {
  // Pair by pair over the whole text, so that a later pair also replaces what
  // an earlier one produced. For a long text, composing the pairs into one
  // byte table first gives the same result in a single pass.
  constexpr std::size_t kComposeFrom = 256;
  if (text.size() < kComposeFrom) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
      ReplaceCharInPlace(text, pairs[i], pairs[i + 1]);
    }
    return;
  }
  MapInPlace(ComposeCharPairs(pairs), text);
}

std::string ReplaceCharPairs(std::string_view text, std::string_view pairs) {
  std::string out(text);
  ReplaceCharPairsInPlace(out, pairs);
  return out;
}

}  // namespace quillet
