// Memory figures of the host.
#ifndef QUILLET_PLATFORM_MEMORY_H_
#define QUILLET_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet::platform {

// The memory this process can still take, in bytes: the least of what the
// system reports as available to start new work without swapping
// (MemAvailable on Linux), the room left under the process's address-space
// and data limits (RLIMIT_AS, RLIMIT_DATA), and the room left in its memory
// cgroup (memory.max, or memory.limit_in_bytes of the older hierarchy, less
// the usage that the page cache cannot give back). On Windows: the
// available physical memory, address space and commit charge, and the room
// under the memory limits of the process's job object. Stands for both the total
// free heap and the largest free block of the reserves' thresholds. The
// figure is at most a few milliseconds old.
std::uint64_t AvailableMemory();

// No limit: the figure of a limit that does not apply.
inline constexpr std::uint64_t kNoMemoryLimit = ~std::uint64_t{0};

// The room this process has for more memory, by what counts against it:
// the address space it may still map (the room under RLIMIT_AS; on Windows
// the free virtual address space), against which a thread's stack and
// allocator arena count whole as soon as the thread starts; and the memory
// it may still fill (the least of the other figures of AvailableMemory),
// against which only what is touched counts. Read now.
struct MemoryRoom {
  std::uint64_t address_space = kNoMemoryLimit;
  std::uint64_t resident = kNoMemoryLimit;
};
MemoryRoom ReadMemoryRoom();

// The address space that one more thread of the program takes before it
// does any work: its stack, its alternate signal stack and, where the
// allocator gives threads arenas of their own (glibc), that arena's
// reservation.
std::uint64_t ThreadAddressSpace();

// The room left in the memory cgroups of a process whose /proc/self/cgroup
// text is `membership`, with the cgroup file systems mounted under `root`
// (normally "/sys/fs/cgroup"): the least over its cgroup and every cgroup
// above it of the limit less the usage (inactive page cache not counted as
// used). kNoMemoryLimit when no limit is set or none can be read. (Built
// for POSIX hosts only: Windows has job objects instead.)
std::uint64_t CgroupMemoryRoom(std::string_view root, std::string_view membership);

// Tells the host that the `size` bytes at `data` (heap memory, not yet
// touched) form one large buffer that is filled once: the host may back it
// with huge pages, which makes filling it cheaper. Only a hint; harmless
// where the host has no such thing.
void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_MEMORY_H_
