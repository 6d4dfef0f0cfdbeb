// Memory figures of the host.
#ifndef QUILLET_PLATFORM_MEMORY_H_
#define QUILLET_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace quillet::platform {

// The memory the system reports as available to start new work without
// swapping (MemAvailable on Linux), in bytes. Stands for both the total free
// heap and the largest free block of the reserves' thresholds. The figure is
// at most a few milliseconds old.
std::uint64_t AvailableMemory();

// Tells the host that the `size` bytes at `data` (heap memory, not yet
// touched) form one large buffer that is filled once: the host may back it
// with huge pages, which makes filling it cheaper. Only a hint; harmless
// where the host has no such thing.
void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_MEMORY_H_
