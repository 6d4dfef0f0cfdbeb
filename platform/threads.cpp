// The standard thread over the host's own: the host's refusal reaches the
// program as std::system_error (EAGAIN on POSIX), which ends here.
#include "platform/threads.h"

#include <system_error>
#include <utility>

#include "platform/fault_injection.h"

namespace quillet::platform {

bool StartThread(std::thread& thread, std::function<void()> body) {
  if (ThreadStartRefused()) return false;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace quillet::platform
