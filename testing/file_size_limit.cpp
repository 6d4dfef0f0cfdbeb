#include "testing/file_size_limit.h"

#include <csignal>

#include <sys/resource.h>

namespace quillet::testing {

bool LimitFileSize(std::uint64_t bytes) {
  // Without this the process would be killed instead of seeing the failure.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  limit.rlim_max = static_cast<rlim_t>(bytes);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace quillet::testing
