#include <cstdio>
#include <cstdlib>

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

}  // namespace quillet::platform
