#include "text/caret_notation.h"

namespace quillet {
namespace {

bool Escaped(char byte, std::string_view kept) {
  return IsCaretByte(static_cast<unsigned char>(byte)) && kept.find(byte) == std::string_view::npos;
}

}  // namespace

bool NeedsCaretNotation(std::string_view text, std::string_view kept) {
  for (const char byte : text) {
    if (Escaped(byte, kept)) return true;
  }
  return false;
}

void AppendInCaretNotation(std::string_view text, std::string& out, std::string_view kept) {
  out.reserve(out.size() + text.size());
  for (const char byte : text) {
    if (Escaped(byte, kept)) {
      const std::array<char, 2> form = CaretForm(static_cast<unsigned char>(byte));
      out.append(form.data(), form.size());
    } else {
      out += byte;
    }
  }
}

std::string InCaretNotation(std::string_view text, std::string_view kept) {
  std::string out;
  AppendInCaretNotation(text, out, kept);
  return out;
}

}  // namespace quillet
