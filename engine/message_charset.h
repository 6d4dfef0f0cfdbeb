// The charset of a message: code page 866, KOI8-R or UTF-8.
//
// A message names its charset in a CHRS kludge ("\x01CHRS: UTF-8 4", or
// "@CHRS: KOI8-R 2" as some readers show kludges; CHARSET is taken as
// another name of the kludge). The first such kludge that names a charset
// the system knows counts; one naming another charset is passed over. A
// message without one is UTF-8 when its bytes are valid UTF-8 holding a
// character of two bytes or more; otherwise its charset is the one the user
// set for such messages.
//
// A kludge may lie, though: a file converted to UTF-8 keeps the kludges it
// had ("CHRS: CP866 2"), and one stray byte (a character pasted in from
// another charset) does not make a UTF-8 message anything else. With the
// bytes first, a message whose valid characters of two bytes or more
// outnumber its bytes that belong to no valid character is UTF-8 whatever
// its kludge says; text in code page 866 or KOI8-R reads as a few such
// characters among many stray bytes.
#ifndef QUILLET_ENGINE_MESSAGE_CHARSET_H_
#define QUILLET_ENGINE_MESSAGE_CHARSET_H_

#include <string_view>

#include "lists/line_list.h"
#include "text/charset.h"

namespace quillet {

// Whether `line` is a CHRS kludge naming a known charset, put into
// `charset`. The name follows the kludge's name, ':' and blanks; the level
// after it is not read.
bool KludgeCharset(std::string_view line, Charset& charset);

// What decides first: the kludge, or the bytes.
enum class CharsetOrder { kKludgeFirst, kBytesFirst };

// The charset of `message`'s lines, `fallback` for a message that neither
// names one nor is UTF-8 by its bytes. Read it before the control lines
// go: their kludge may name it.
Charset MessageCharset(LineList& message, Charset fallback,
                       CharsetOrder order = CharsetOrder::kKludgeFirst);

}  // namespace quillet

#endif  // QUILLET_ENGINE_MESSAGE_CHARSET_H_
