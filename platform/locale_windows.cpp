// The Windows console takes every character: terminal_windows.cpp writes it
// as UTF-16 and is handed UTF-8, whatever the console's code page. The code
// page matters only for console text that goes into a stream that is no
// console (a pipe, a file). A UTF-8 code page (chcp 65001) gets UTF-8 there;
// every other one gets the messages' own code page 866 bytes, which is what
// the OEM code page of a Cyrillic Windows shows.
#include <string>

#include <windows.h>

#include "platform/locale.h"

namespace quillet::platform {

std::string LocaleCodeset() { return ::GetConsoleOutputCP() == CP_UTF8 ? "UTF-8" : "CP866"; }

std::string LocaleLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  std::string language;
  for (const wchar_t* c = name; *c != L'\0' && *c != L'-' && *c != L'_'; ++c) {
    if (*c < 0x80) language += static_cast<char>(*c >= L'A' && *c <= L'Z' ? *c - L'A' + L'a' : *c);
  }
  return language;
}

std::string_view HostLineEnd() { return "\r\n"; }

}  // namespace quillet::platform
