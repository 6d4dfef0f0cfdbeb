#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/process.h"

namespace quillet::platform {

void ExitProcess(int code) {
  std::fflush(nullptr);
  ::_exit(code);
}

void AtProcessExit(void (*hook)()) { std::atexit(hook); }

}  // namespace quillet::platform
