// Converting text between the charsets, and telling the charset of bytes.
//
// The system reads, matches and shows text as code page 866. Text in UTF-8
// or KOI8-R is taken through its cp866 form: character by character, each
// character becomes its cp866 byte; a character that code page 866 lacks
// becomes byte 127 (kLackingByte), which is no letter, digit or blank, and
// so does each invalid byte of UTF-8. A form thus has one byte per
// character of the text and is never longer than the text.
#ifndef QUILLET_TEXT_CHARSET_CONVERT_H_
#define QUILLET_TEXT_CHARSET_CONVERT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace quillet {

inline constexpr char kLackingByte = 127;

// The charset of a file's or a message's bytes: UTF-8 when they are valid
// UTF-8 and hold a character of two bytes or more, else code page 866 (a
// text of ASCII alone reads the same in both).
Charset DetectCharset(std::string_view bytes);

struct Cp866FormSize {
  std::size_t size = 0;     // bytes written: one per character
  std::size_t lacking = 0;  // characters (or invalid bytes) that became 127
};

// Writes the cp866 form of `text`, whose charset is `from`, to `out`, which
// has room for text.size() bytes. `out` may be text.data() itself: the form
// is written over the text as it is read.
Cp866FormSize WriteCp866Form(std::string_view text, Charset from, char* out);
// Appends the cp866 form of `text` to `out`; returns the count of
// characters that became 127 for want of a cp866 byte or as invalid bytes.
std::size_t AppendCp866Form(std::string_view text, Charset from, std::string& out);
std::string Cp866Form(std::string_view text, Charset from);

// Appends code page 866 `text` in the charset `to`: a character that KOI8-R
// lacks becomes `replacement`; UTF-8 and code page 866 lack none.
void AppendFromCp866(std::string_view text, Charset to, std::string& out, char replacement = '?');

// The size in bytes of the first `count` characters of `text` in `charset`,
// or of all of it when it has fewer (an invalid byte of UTF-8 counts as a
// character, as in the cp866 form): the place to cut a text by its cp866
// length without splitting a character.
std::size_t CharsPrefixSize(std::string_view text, Charset charset, std::size_t count);
// The number of characters of `text` in `charset`: the size of its cp866
// form.
std::size_t CharCount(std::string_view text, Charset charset);

}  // namespace quillet

#endif  // QUILLET_TEXT_CHARSET_CONVERT_H_
