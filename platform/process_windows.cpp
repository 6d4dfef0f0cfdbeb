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

std::uint64_t ProcessNumber() { return ::GetCurrentProcessId(); }

bool ProcessRuns(std::uint64_t number) {
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(number));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

std::string HostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (::GetComputerNameA(name, &size) == 0) return {};
  return std::string(name, size);
}

}  // namespace quillet::platform
