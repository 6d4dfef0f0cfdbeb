// The Windows console takes every character: terminal_windows.cpp writes it
// as UTF-16 and is handed UTF-8, whatever the console's code page. The code
// page matters only for console text that goes into a stream that is no
// console (a pipe, a file). A UTF-8 code page (chcp 65001) gets UTF-8 there;
// every other one gets the messages' own code page 866 bytes, which is what
// the OEM code page of a Cyrillic Windows shows, and the console UTF-8:
// that is what the console layer does for a codeset the system does not
// tell.
#include <string>

#include <windows.h>

#include "platform/locale.h"

namespace quillet::platform {

std::string LocaleCodeset() { return ::GetConsoleOutputCP() == CP_UTF8 ? "UTF-8" : ""; }

}  // namespace quillet::platform
