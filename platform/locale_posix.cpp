#include "platform/locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace quillet::platform {

std::string LocaleCodeset() {
  // Only the character type: numbers and messages stay as the C locale
  // has them. A locale the system does not have leaves the C locale.
  (void)std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr ? std::string(codeset) : std::string();
}

std::string LocaleLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string name(value);
    if (name == "C" || name == "POSIX" || name.starts_with("C.")) return "C";
    std::string language = name.substr(0, name.find_first_of("_.@"));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
  }
  return {};
}

std::string_view HostLineEnd() { return "\n"; }

}  // namespace quillet::platform
