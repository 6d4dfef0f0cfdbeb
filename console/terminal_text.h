// Console text as the user's console receives it.
//
// The console's own text is code page 866; parts of it (a message's lines)
// may come in UTF-8 or KOI8-R. The console receives text in the character
// set of the user's locale: UTF-8, KOI8-R or code page 866.
//
// On a terminal every byte shows as its PC glyph: the letters and
// pseudographics of the upper half (254 the filled square, 249 the small
// middle dot) and the PC's symbols for the control bytes (12 the female
// sign, 27 a left arrow, ...), so that no byte of the text can act on the
// terminal as a control or start an escape sequence; only the line controls
// act. A glyph the terminal's charset lacks shows as '?'. A file or a pipe
// receives the text's characters converted and its control bytes in caret
// notation ("^A", "^[", text/caret_notation.h), so that showing the file
// later runs none of them; only the line controls and the form feed stay.
#ifndef QUILLET_CONSOLE_TERMINAL_TEXT_H_
#define QUILLET_CONSOLE_TERMINAL_TEXT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace quillet {

// The Unicode code point of the glyph the PC screen shows for `byte`.
char32_t GlyphOf(unsigned char byte);

// Whether a terminal shows `code` in one cell: the glyphs of both code
// pages and the common letters, punctuation and symbols of one width. Wide
// characters (CJK, emoji) and combining marks are not.
bool IsNarrowGlyph(char32_t code);

// The charset of a console, from the locale's codeset name (as the platform
// reports it): UTF-8, KOI8-R and code page 866 are served as they are; any
// other (plain ASCII, the C and POSIX locales of cron and of scripts, or no
// name at all) gets UTF-8, which today's terminals and mail readers show,
// on a terminal and in a file or pipe alike.
Charset ConsoleCharset(std::string_view codeset);

// Whether the reasons of error lines are given in English: when the locale
// names a language for messages (platform::LocaleLanguage) other than
// Russian, and the console is not code page 866. Russian stays for "ru",
// for the C and POSIX locales ("C"), for no locale at all, and for a cp866
// console.
bool ReasonsInEnglish(std::string_view language, Charset console);

// What control bytes become: glyphs (a terminal), caret notation (a file or
// a pipe), or themselves.
enum class ControlBytes { kShow, kCaret, kKeep };

// Turns console text into the bytes of one console.
class ConsoleEncoder {
 public:
  // The line controls that act on a terminal.
  static constexpr std::string_view kLineControls = "\r\n\t";

  // `acting`: the control bytes that stay as they are with
  // ControlBytes::kShow and kCaret; with kCaret the form feed of a
  // separator line stays besides.
  ConsoleEncoder(Charset charset, ControlBytes controls, std::string_view acting = kLineControls);

  Charset charset() const { return charset_; }
  // Whether code page 866 text passes unchanged.
  bool passes_cp866() const { return passes_cp866_; }

  // Appends code page 866 text.
  void Append(std::string& out, std::string_view bytes) const;
  // Appends text in `from`; an invalid byte of UTF-8 is taken as the byte
  // 127 of the cp866 form.
  void AppendIn(std::string& out, std::string_view bytes, Charset from) const;
  // Appends the glyph `code` (from the screen: never a control byte).
  void AppendGlyph(std::string& out, char32_t code) const;

 private:
  struct Bytes {
    std::array<char, 3> bytes;
    std::uint8_t size;
  };

  void AppendCode(std::string& out, char32_t code) const;

  Charset charset_;
  bool hides_c1_;
  bool passes_cp866_;
  std::array<Bytes, 256> cp866_{};  // what each code page 866 byte becomes
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_TERMINAL_TEXT_H_
