// Memory figures of the host.
#ifndef QUILLET_PLATFORM_MEMORY_H_
#define QUILLET_PLATFORM_MEMORY_H_

#include <cstdint>

namespace quillet::platform {

// The memory the system reports as available to start new work without
// swapping (MemAvailable on Linux), in bytes. Stands for both the total free
// heap and the largest free block of the reserves' thresholds. The figure is
// at most a few milliseconds old.
std::uint64_t AvailableMemory();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_MEMORY_H_
