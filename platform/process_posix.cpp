#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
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
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  // One that has ended but whose parent has not taken its end yet (a
  // zombie) still answers: where the system shows its state, that counts.
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(stat_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return true;
  const std::string_view stat(text, static_cast<std::size_t>(got));
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos || name_end + 2 >= stat.size()) return true;
  const char state = stat[name_end + 2];
  return state != 'Z' && state != 'X';
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace quillet::platform
