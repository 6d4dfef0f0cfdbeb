// Each console keeps a table of what every code page 866 byte becomes, made
// once; converting the console's own text is then a lookup per byte, and
// printable ASCII, the common case, needs none.
#include "console/terminal_text.h"

#include <array>
#include <cstring>

#include "text/caret_notation.h"
#include "text/code_page.h"
#include "text/utf8.h"

namespace quillet {
namespace {

// Whether each of the eight bytes of `word` lies in 0x20 to 0x7E: no high
// bit, no byte below 0x20, no 0x7F (a byte less than n shows as a borrow
// into its high bit when n is subtracted from every byte).
bool AllPrintableAscii(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t below_blank = (word - kOnes * 0x20) & ~word & kHighs;
  const std::uint64_t flipped = word ^ (kOnes * 0x7F);  // 0x7F becomes 0
  const std::uint64_t deletes = (flipped - kOnes) & ~flipped & kHighs;
  return ((word & kHighs) | below_blank | deletes) == 0;
}

// The PC's glyphs of the bytes 0 to 31.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr char32_t kDeleteGlyph = 0x2302;
constexpr char kUnshown = '?';

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Ranges of characters that take one cell, inclusive.
struct Range {
  char32_t first;
  char32_t last;
};
constexpr std::array<Range, 13> kNarrowRanges = {{
    {0x00A0, 0x02FF},  // Latin-1 and Latin extended, spacing modifiers
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x0482},  // Cyrillic, up to its combining marks
    {0x048A, 0x052F},
    {0x2010, 0x2027},  // dashes, quotes, bullets, the ellipsis
    {0x2030, 0x205E},
    {0x20A0, 0x20BF},  // currency signs
    {0x2100, 0x214F},  // letter-like symbols: the numero sign
    {0x2190, 0x21FF},  // arrows
    {0x2200, 0x22FF},  // mathematical operators
    {0x2300, 0x2319},  // technical signs: the house (not the watch, U+231A)
    {0x2320, 0x2321},  // the integral halves
    {0x2500, 0x25FC},  // box drawing, blocks, geometric shapes
}};

}  // namespace

char32_t GlyphOf(unsigned char byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return Cp866CodePoint(byte);
}

bool IsNarrowGlyph(char32_t code) {
  if (code < 0x80) return code >= 0x20 && code != 0x7F;
  for (const Range& range : kNarrowRanges) {
    if (code >= range.first && code <= range.last) return true;
  }
  for (const char32_t glyph : kControlGlyphs) {
    if (glyph == code) return true;
  }
  return false;
}

Charset ConsoleCharset(std::string_view codeset) {
  Charset charset = Charset::kUtf8;
  return CharsetByName(codeset, charset) ? charset : Charset::kUtf8;
}

bool ReasonsInEnglish(std::string_view language, Charset console) {
  return !language.empty() && language != "C" && language != "ru" && console != Charset::kCp866;
}

ConsoleEncoder::ConsoleEncoder(Charset charset, ControlBytes controls, std::string_view acting)
    : charset_(charset), hides_c1_(controls != ControlBytes::kKeep), passes_cp866_(true) {
  for (unsigned b = 0; b <= 0xFF; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    std::string encoded;
    // A stream keeps the form feed of a separator line besides.
    const bool acts = controls == ControlBytes::kKeep ||
                      acting.find(static_cast<char>(byte)) != std::string_view::npos ||
                      (controls == ControlBytes::kCaret && byte == '\f');
    if (IsControl(byte) && !acts && controls == ControlBytes::kShow) {
      AppendCode(encoded, GlyphOf(byte));
    } else if (IsControl(byte) && !acts) {
      const std::array<char, 2> caret = CaretForm(byte);
      encoded.assign(caret.data(), caret.size());
    } else if (byte < 0x80) {
      encoded += static_cast<char>(byte);
    } else {
      AppendCode(encoded, Cp866CodePoint(byte));
    }
    Bytes& entry = cp866_[b];
    entry.size = static_cast<std::uint8_t>(encoded.size());
    for (std::size_t k = 0; k < encoded.size(); ++k) entry.bytes[k] = encoded[k];
    if (encoded != std::string(1, static_cast<char>(byte))) passes_cp866_ = false;
  }
}

void ConsoleEncoder::AppendCode(std::string& out, char32_t code) const {
  // C1 controls would act on a terminal as escape sequences do, also when
  // a file holding them is shown there later.
  if (hides_c1_ && code >= 0x80 && code <= 0x9F) {
    out += kUnshown;
    return;
  }
  int byte = 0;
  switch (charset_) {
    case Charset::kUtf8:
      AppendUtf8(out, code);
      return;
    case Charset::kKoi8r:
      byte = Koi8rByteOf(code);
      break;
    case Charset::kCp866:
      byte = Cp866ByteOf(code);
      break;
  }
  out += byte < 0 ? kUnshown : static_cast<char>(byte);
}

void ConsoleEncoder::Append(std::string& out, std::string_view bytes) const {
  if (passes_cp866_) {
    out += bytes;
    return;
  }
  // Written in place: each byte becomes at most three. The text goes in
  // pieces of eight bytes: a piece of printable ASCII, which stands for
  // itself everywhere, is copied at once; in any other piece each byte's
  // entry is stored whole, its size byte too, and the next one goes where
  // its bytes end: one byte of room past the last one takes the last size
  // byte.
  static_assert(sizeof(Bytes) == 4);
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * 3 + 1);
  char* at = out.data() + start;
  const auto convert = [this, &at](const char* from, const char* to) {
    for (; from != to; ++from) {
      const Bytes& entry = cp866_[static_cast<unsigned char>(*from)];
      std::memcpy(at, &entry, sizeof entry);
      at += entry.size;
    }
  };
  constexpr std::size_t kPiece = sizeof(std::uint64_t);
  const char* from = bytes.data();
  const char* const end = from + bytes.size();
  for (; static_cast<std::size_t>(end - from) >= kPiece; from += kPiece) {
    std::uint64_t piece = 0;
    std::memcpy(&piece, from, kPiece);
    if (AllPrintableAscii(piece)) {
      std::memcpy(at, from, kPiece);
      at += kPiece;
    } else {
      convert(from, from + kPiece);
    }
  }
  convert(from, end);
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void ConsoleEncoder::AppendIn(std::string& out, std::string_view bytes, Charset from) const {
  if (from == Charset::kCp866) {
    Append(out, bytes);
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      const Bytes& entry = cp866_[byte];
      out.append(entry.bytes.data(), entry.size);
      ++at;
      continue;
    }
    if (from == Charset::kKoi8r) {
      AppendCode(out, Koi8rCodePoint(byte));
      ++at;
      continue;
    }
    const char32_t code = DecodeUtf8(bytes, at);
    if (code == kInvalidUtf8) {
      const Bytes& entry = cp866_[0x7F];
      out.append(entry.bytes.data(), entry.size);
    } else {
      AppendCode(out, code);
    }
  }
}

void ConsoleEncoder::AppendGlyph(std::string& out, char32_t code) const {
  if (code < 0x80) {
    out += IsControl(static_cast<unsigned char>(code)) ? kUnshown : static_cast<char>(code);
    return;
  }
  AppendCode(out, code);
}

}  // namespace quillet
