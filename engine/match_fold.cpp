#include "engine/match_fold.h"

namespace quillet {

void FoldInPlace(std::span<char> text) {
  for (char& byte : text) byte = FoldChar(byte);
}

std::string FoldForMatch(std::string_view text) {
  std::string out(text);
  FoldInPlace(out);
  return out;
}

void FoldInto(std::string_view text, std::string& out, const std::array<unsigned char, 256>& map) {
  out.resize(text.size());
  const auto* from = reinterpret_cast<const unsigned char*>(text.data());
  char* to = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) to[i] = static_cast<char>(map[from[i]]);
}

}  // namespace quillet
