#include <windows.h>

#include "testing/abrupt_end.h"

namespace quillet::testing {
namespace {

// The exit code of a process that TerminateProcess ended, as a kill by
// signal 9 is told on POSIX.
constexpr UINT kAbruptCode = 9;

}  // namespace

void EndAbruptly() {
  ::TerminateProcess(::GetCurrentProcess(), kAbruptCode);
  for (;;) ::Sleep(INFINITE);
}

bool EndedAbruptly(int exit_status) { return exit_status == static_cast<int>(kAbruptCode); }

}  // namespace quillet::testing
