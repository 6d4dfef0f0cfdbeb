// Every conversion is a table lookup per character, the tables built at
// compile time from the code pages' own. UTF-8 has three paths: runs of
// ASCII are copied eight bytes at a time; a two-byte character (all of
// Cyrillic) indexes a table of every code point below U+0800 at once; the
// rare longer ones are decoded in full, and only U+2100 to U+25FF (the
// numero sign, the math signs and the pseudographics) can have a cp866
// byte there.
#include "text/charset_convert.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/code_page.h"
#include "text/utf8.h"

namespace quillet {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr auto kLacking = static_cast<unsigned char>(kLackingByte);

// The cp866 byte of every code point from `first` below `first + N`, 127
// where the code page has none.
template <std::size_t N>
constexpr std::array<unsigned char, N> Cp866Range(char32_t first) {
  std::array<unsigned char, N> table{};
  table.fill(kLacking);
  for (std::size_t k = 0; k < kCp866UpperHalf.size(); ++k) {
    const char32_t code = kCp866UpperHalf[k];
    if (code >= first && code - first < N) {
      table[code - first] = static_cast<unsigned char>(0x80 + k);
    }
  }
  return table;
}

constexpr char32_t kTwoByteFirst = 0x80;
constexpr char32_t kThreeByteFirst = 0x2100;
constexpr auto kTwoByteCp866 = Cp866Range<0x800 - kTwoByteFirst>(kTwoByteFirst);
constexpr auto kThreeByteCp866 = Cp866Range<0x2600 - kThreeByteFirst>(kThreeByteFirst);

constexpr std::array<unsigned char, 256> MakeKoi8rToCp866() {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 0x80; ++b) table[b] = static_cast<unsigned char>(b);
  const auto by_code = Cp866Range<0x2600>(0);
  for (std::size_t k = 0; k < kKoi8rUpperHalf.size(); ++k) {
    table[0x80 + k] = by_code[kKoi8rUpperHalf[k]];
  }
  return table;
}
constexpr auto kKoi8rToCp866 = MakeKoi8rToCp866();

// Code page 866 to KOI8-R; 0 where KOI8-R has no such character (no byte of
// the upper half maps to 0).
constexpr std::array<unsigned char, 256> MakeCp866ToKoi8r() {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 0x80; ++b) table[b] = static_cast<unsigned char>(b);
  for (std::size_t k = 0; k < kCp866UpperHalf.size(); ++k) {
    for (std::size_t j = 0; j < kKoi8rUpperHalf.size(); ++j) {
      if (kKoi8rUpperHalf[j] == kCp866UpperHalf[k]) {
        table[0x80 + k] = static_cast<unsigned char>(0x80 + j);
      }
    }
  }
  return table;
}
constexpr auto kCp866ToKoi8r = MakeCp866ToKoi8r();

// The UTF-8 bytes of each code page 866 byte of the upper half.
struct Utf8Bytes {
  std::array<char, 3> bytes;
  std::uint8_t size;
};
constexpr std::array<Utf8Bytes, 128> MakeCp866Utf8() {
  std::array<Utf8Bytes, 128> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    const char32_t code = kCp866UpperHalf[k];
    if (code < 0x800) {
      table[k] = {
          {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F)), 0}, 2};
    } else {
      table[k] = {
          {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
           static_cast<char>(0x80 | (code & 0x3F))},
          3};
    }
  }
  return table;
}
constexpr auto kCp866Utf8 = MakeCp866Utf8();

bool IsAsciiWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return (word & kHighBits) == 0;
}

Cp866FormSize Utf8ToCp866(std::string_view text, char* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  std::size_t o = 0;
  std::size_t lacking = 0;
  while (i < size) {
    const unsigned char lead = in[i];
    if (lead < 0x80) {
      while (size - i >= 8 && IsAsciiWord(text.data() + i)) {
        std::memmove(out + o, in + i, 8);
        i += 8;
        o += 8;
      }
      while (i < size && in[i] < 0x80) out[o++] = static_cast<char>(in[i++]);
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
      const char32_t code = (static_cast<char32_t>(lead & 0x1F) << 6) | (in[i + 1] & 0x3F);
      const unsigned char byte = kTwoByteCp866[code - kTwoByteFirst];
      lacking += byte == kLacking ? 1 : 0;
      out[o++] = static_cast<char>(byte);
      i += 2;
      continue;
    }
    const char32_t code = DecodeUtf8(text, i);
    unsigned char byte = kLacking;
    if (code >= kThreeByteFirst && code - kThreeByteFirst < kThreeByteCp866.size()) {
      byte = kThreeByteCp866[code - kThreeByteFirst];
    }
    lacking += byte == kLacking ? 1 : 0;
    out[o++] = static_cast<char>(byte);
  }
  return {o, lacking};
}

Cp866FormSize Koi8rToCp866(std::string_view text, char* out) {
  std::size_t lacking = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const unsigned char mapped = kKoi8rToCp866[byte];
    lacking += mapped == kLacking && byte != kLacking ? 1 : 0;
    out[i] = static_cast<char>(mapped);
  }
  return {text.size(), lacking};
}

}  // namespace

Charset DetectCharset(std::string_view bytes) {
  Utf8Check check;
  check.Add(bytes);
  return check.valid && check.multibyte ? Charset::kUtf8 : Charset::kCp866;
}

Cp866FormSize WriteCp866Form(std::string_view text, Charset from, char* out) {
  switch (from) {
    case Charset::kUtf8:
      return Utf8ToCp866(text, out);
    case Charset::kKoi8r:
      return Koi8rToCp866(text, out);
    case Charset::kCp866:
      break;
  }
  if (!text.empty()) std::memmove(out, text.data(), text.size());
  return {text.size(), 0};
}

std::size_t AppendCp866Form(std::string_view text, Charset from, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  const Cp866FormSize form = WriteCp866Form(text, from, out.data() + start);
  out.resize(start + form.size);
  return form.lacking;
}

std::string Cp866Form(std::string_view text, Charset from) {
  std::string out;
  (void)AppendCp866Form(text, from, out);
  return out;
}

void AppendFromCp866(std::string_view text, Charset to, std::string& out, char replacement) {
  switch (to) {
    case Charset::kCp866:
      out += text;
      return;
    case Charset::kKoi8r:
      for (const char c : text) {
        const unsigned char mapped = kCp866ToKoi8r[static_cast<unsigned char>(c)];
        out += mapped == 0 && c != 0 ? replacement : static_cast<char>(mapped);
      }
      return;
    case Charset::kUtf8:
      break;
  }
  out.reserve(out.size() + text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      const Utf8Bytes& utf8 = kCp866Utf8[byte - 0x80];
      out.append(utf8.bytes.data(), utf8.size);
    }
  }
}

std::size_t CharsPrefixSize(std::string_view text, Charset charset, std::size_t count) {
  if (charset != Charset::kUtf8) return count < text.size() ? count : text.size();
  std::size_t at = 0;
  for (std::size_t k = 0; k < count && at < text.size(); ++k) (void)DecodeUtf8(text, at);
  return at;
}

std::size_t CharCount(std::string_view text, Charset charset) {
  if (charset != Charset::kUtf8) return text.size();
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) (void)DecodeUtf8(text, at);
  return count;
}

}  // namespace quillet
