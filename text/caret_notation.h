// Control bytes written so that they cannot act: caret notation.
//
// A text that the program did not write itself (a message's line, a file
// name) may hold control bytes; sent raw into a file, a pipe or a log they
// would act when the text is shown (an ESC starts a terminal's escape
// sequence, a newline starts a forged record). In caret notation each byte
// below 32 and byte 127 becomes '^' and the byte with its bit 6 flipped:
// "^A" for 1, "^[" for ESC, "^?" for 127. The caller names the control
// bytes that stay as they are (a TAB moves to the next column and acts on
// nothing else).
#ifndef QUILLET_TEXT_CARET_NOTATION_H_
#define QUILLET_TEXT_CARET_NOTATION_H_

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// The control bytes that stay as they are by default: TAB and the form
// feed, which the program's own text files hold as the separator of
// messages.
inline constexpr std::string_view kCaretKept = "\t\f";

// Whether `byte` is a control byte: below 32, or 127.
constexpr bool IsCaretByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The caret form of a control byte ('^' and the byte XOR 64); for any other
// byte, the byte and a NUL.
constexpr std::array<char, 2> CaretForm(unsigned char byte) {
  if (!IsCaretByte(byte)) return {static_cast<char>(byte), '\0'};
  return {'^', static_cast<char>(byte ^ 0x40)};
}

// Whether `text` holds a control byte that is not among `kept`.
bool NeedsCaretNotation(std::string_view text, std::string_view kept = kCaretKept);

// Appends `text` to `out` with every control byte not among `kept` in
// caret notation.
void AppendInCaretNotation(std::string_view text, std::string& out,
                           std::string_view kept = kCaretKept);
std::string InCaretNotation(std::string_view text, std::string_view kept = kCaretKept);

}  // namespace quillet

#endif  // QUILLET_TEXT_CARET_NOTATION_H_
