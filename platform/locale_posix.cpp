#include "platform/locale.h"

#include <langinfo.h>

#include <clocale>

namespace quillet::platform {

std::string LocaleCodeset() {
  // Only the character type: numbers and messages stay as the C locale
  // has them. A locale the system does not have leaves the C locale.
  (void)std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr ? std::string(codeset) : std::string();
}

}  // namespace quillet::platform
