// The user's locale: the character set that text for the user is in.
#ifndef QUILLET_PLATFORM_LOCALE_H_
#define QUILLET_PLATFORM_LOCALE_H_

#include <string>

namespace quillet::platform {

// Takes the character type of the environment's locale (LC_ALL, LC_CTYPE,
// LANG) for the process and returns the name of its codeset: "UTF-8",
// "KOI8-R", "IBM866", "ANSI_X3.4-1968" for the C locale, ...; the empty text
// when the system tells none. On Windows, whose console takes every
// character, "UTF-8" when the console's output code page is UTF-8 and the
// empty text otherwise (streams that are no console then get code page 866).
std::string LocaleCodeset();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_LOCALE_H_
