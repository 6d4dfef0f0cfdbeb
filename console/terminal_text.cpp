#include "console/terminal_text.h"

#include <array>

#include "support/cp866_literal.h"

namespace quillet {
namespace {

// The PC's glyphs of the bytes 0 to 31.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char32_t kDeleteGlyph = 0x2302;

}  // namespace

char32_t GlyphOf(unsigned char byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return Cp866CodePoint(byte);
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendGlyph(std::string& out, unsigned char byte) {
  // Printable ASCII is the common case and needs no lookup.
  if (byte >= 0x20 && byte < 0x7F) {
    out += static_cast<char>(byte);
  } else {
    AppendUtf8(out, GlyphOf(byte));
  }
}

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') {
      out += c;
    } else {
      AppendGlyph(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

int Cp866ByteOf(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (Cp866CodePoint(static_cast<unsigned char>(byte)) == code) return byte;
  }
  return -1;
}

}  // namespace quillet
