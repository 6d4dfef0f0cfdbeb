// The console control handler of Windows, for tests that call it as the
// system would.
#ifndef QUILLET_PLATFORM_SIGNALS_WINDOWS_H_
#define QUILLET_PLATFORM_SIGNALS_WINDOWS_H_

#include <windows.h>

namespace quillet::platform {

// Ctrl-C and Ctrl-Break are the user's interrupt, the console's close,
// logoff and shutdown events requests to end (the handler then waits a few
// seconds for the program to end). TRUE for every event it handles.
BOOL WINAPI ConsoleControlHandler(DWORD event);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_SIGNALS_WINDOWS_H_
