#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include "platform/process.h"

namespace quillet::platform {

void ExitProcess(int code) {
  (void)std::fflush(nullptr);
  // TerminateProcess, not ExitProcess: no DLL's detach code runs, so that a
  // thread stopped inside the loader or the heap (the main thread while the
  // console's control handler ends the program) cannot hold the end up.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  std::_Exit(code);
}

void AtProcessExit(void (*hook)()) {
  // atexit fails only when its table is full, which this program never fills.
  (void)std::atexit(hook);
}

}  // namespace quillet::platform
