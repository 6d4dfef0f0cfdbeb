#include <sys/resource.h>

#include "testing/address_space_limit.h"

namespace quillet::testing {

bool LimitAddressSpace(std::uint64_t bytes) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace quillet::testing
