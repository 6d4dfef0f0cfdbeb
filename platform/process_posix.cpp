#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <signal.h>
#include <unistd.h>

#include "platform/process.h"

namespace quillet::platform {

void ExitProcess(int code) {
  (void)std::fflush(nullptr);
  ::_exit(code);
}

void AtProcessExit(void (*hook)()) {
  // atexit fails only when its table is full, which this program never fills.
  (void)std::atexit(hook);
}

std::uint64_t ProcessNumber() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRuns(std::uint64_t number) {
  const auto pid = static_cast<pid_t>(number);
  if (pid <= 0 || static_cast<std::uint64_t>(pid) != number) return false;
  // A process of another user cannot be signalled, but it runs.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace quillet::platform
