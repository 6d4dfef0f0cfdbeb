// The character sets that text comes in: code page 866 (the system's own),
// KOI8-R and UTF-8.
//
// Every text of the system is code page 866 unless a Charset travels with
// it: a rule or settings file in UTF-8, a message in UTF-8 or KOI8-R, the
// console of a user whose locale is not code page 866.
#ifndef QUILLET_TEXT_CHARSET_H_
#define QUILLET_TEXT_CHARSET_H_

#include <cstdint>
#include <string_view>

namespace quillet {

enum class Charset : std::uint8_t { kCp866, kKoi8r, kUtf8 };

// The charset a name stands for, compared without regard to letter case:
// "UTF-8" and "UTF8"; "KOI8-R", "KOI8R" and "KOI8"; "CP866", "IBM866",
// "866", "CP-866", "IBM-866", "IBMPC" and "+7_FIDO" for code page 866.
// These are the names of the locale's codeset and of a message's CHRS
// kludge. False for any other name.
bool CharsetByName(std::string_view name, Charset& charset);

}  // namespace quillet

#endif  // QUILLET_TEXT_CHARSET_H_
