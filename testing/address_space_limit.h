// A limit on the address space of the process, so that memory exhaustion
// can be shown without using up the machine's memory. Meant for a child
// process; the limit stays for the process's life.
#ifndef QUILLET_TESTING_ADDRESS_SPACE_LIMIT_H_
#define QUILLET_TESTING_ADDRESS_SPACE_LIMIT_H_

#include <cstdint>

namespace quillet::testing {

// False when the host refused the limit (Windows has none that a process
// sets on itself).
bool LimitAddressSpace(std::uint64_t bytes);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_ADDRESS_SPACE_LIMIT_H_
