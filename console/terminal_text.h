// Code page 866 text as a UTF-8 terminal shows it.
//
// Every byte has its PC glyph: the letters and pseudographics of the upper
// half (254 the filled square, 249 the small middle dot), and the PC's
// symbols for the control bytes (12 the female sign, 27 a left arrow, ...),
// so that no byte of the text can act on the terminal as a control or start
// an escape sequence.
#ifndef QUILLET_CONSOLE_TERMINAL_TEXT_H_
#define QUILLET_CONSOLE_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace quillet {

// The Unicode code point of the glyph the PC screen shows for `byte`.
char32_t GlyphOf(unsigned char byte);
// Appends the UTF-8 form of `code`.
void AppendUtf8(std::string& out, char32_t code);
// Appends the glyph of `byte` in UTF-8.
void AppendGlyph(std::string& out, unsigned char byte);

// `text` in UTF-8 for a terminal that shows lines: CR, LF and TAB stay as
// they are, every other byte becomes its glyph.
std::string TerminalText(std::string_view text);

// The code page 866 byte of the Unicode character `code`, or -1 when the code
// page has none (used for typed keys).
int Cp866ByteOf(char32_t code);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_TERMINAL_TEXT_H_
