#include "testing/address_space_limit.h"

namespace quillet::testing {

bool LimitAddressSpace(std::uint64_t /*bytes*/) { return false; }

}  // namespace quillet::testing
