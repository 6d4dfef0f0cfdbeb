/*
 * Trimming moves an index inward past blanks and returns a subview, so the result is valid only
 * while the caller's buffer lives; deletion builds a new string.
 */
#include "text/trimming.h"

#include <cstddef>

#include "text/char_class.h"

namespace quillet {

std::string_view TrimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && kBlankChars.Contains(text[start])) ++start;
  return text.substr(start);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && kBlankChars.Contains(text[end - 1])) --end;
  // A text of blanks alone brings end to 0, giving an empty view.
  return text.substr(0, end);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string DeleteChar(std::string_view text, char byte) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != byte) out += c;
  }
  return out;
}

std::string DeleteSpaces(std::string_view text) { return DeleteChar(text, ' '); }

}  // namespace quillet
