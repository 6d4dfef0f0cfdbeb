// What each host's memory file gives the portable part of the memory
// figures (platform/memory.cpp); not for the layers above.
#ifndef QUILLET_PLATFORM_MEMORY_HOST_H_
#define QUILLET_PLATFORM_MEMORY_HOST_H_

#include <cstdint>

namespace quillet::platform {

// The memory this process can still take, read from the host now (see
// AvailableMemory, which keeps it for a few milliseconds).
std::uint64_t ReadAvailableMemory();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_MEMORY_HOST_H_
