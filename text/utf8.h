// UTF-8: encoding a character, decoding one, and checking a text.
//
// Decoding is strict: a character is valid in its shortest form only, never
// a surrogate (U+D800 to U+DFFF) and never above U+10FFFF. Anything else is
// an invalid byte, taken one byte at a time, so that a text with a stray
// byte decodes as its characters and one invalid byte per stray byte.
#ifndef QUILLET_TEXT_UTF8_H_
#define QUILLET_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// What DecodeUtf8 gives for an invalid byte.
inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;

// Appends the UTF-8 form of `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

// The character that starts at text[at] (at < text.size()), with `at`
// moved past it; kInvalidUtf8, with `at` moved by one byte, when no valid
// character starts there.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  const std::size_t left = text.size() - at;
  // The range of the second byte depends on the lead: it excludes the
  // overlong forms, the surrogates and what lies above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || left < length || byte(at + 1) < low || byte(at + 1) > high) {
    ++at;
    return kInvalidUtf8;
  }
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(at + k);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kInvalidUtf8;
    }
    code = (code << 6) | (next & 0x3F);
  }
  at += length;
  return code;
}

// What a text is as UTF-8. Texts checked one after another add up, as long
// as none ends inside a character (lines do not: a line end is never part
// of one).
struct Utf8Check {
  bool valid = true;       // no invalid byte
  bool multibyte = false;  // at least one character of two bytes or more

  void Add(std::string_view text);
};

}  // namespace quillet

#endif  // QUILLET_TEXT_UTF8_H_
