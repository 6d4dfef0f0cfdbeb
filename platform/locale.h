// The user's locale and host: the character set, the language and the line
// end that text for the user is in.
#ifndef QUILLET_PLATFORM_LOCALE_H_
#define QUILLET_PLATFORM_LOCALE_H_

#include <string>
#include <string_view>

namespace quillet::platform {

// Takes the character type of the environment's locale (LC_ALL, LC_CTYPE,
// LANG) for the process and returns the name of its codeset: "UTF-8",
// "KOI8-R", "IBM866", "ANSI_X3.4-1968" for the C locale, ...; the empty text
// when the system tells none. On Windows, whose console takes every
// character, "UTF-8" when the console's output code page is UTF-8 and
// "CP866" otherwise (for streams that are no console).
std::string LocaleCodeset();

// The language that the locale names for messages (LC_ALL, LC_MESSAGES,
// LANG, the first one set), lower case, without territory, codeset and
// modifier: "en" for "en_US.UTF-8", "ru" for "ru_RU.KOI8-R", "C" for the C
// and POSIX locales, the empty text when none is set. On Windows the
// language of the user's locale ("en", "ru", ...).
std::string LocaleLanguage();

// The line end of the host's text tools: "\n" on POSIX, "\r\n" on Windows.
std::string_view HostLineEnd();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_LOCALE_H_
