// The available-memory figure is the system's own: the physical memory that
// can be used without paging anything out (ullAvailPhys), which counts the
// standby list the file cache can give back, as MemAvailable does on Linux.
// As there, the figure is read again only when the last reading is older
// than a few milliseconds.
#include <chrono>

#include <windows.h>

#include "platform/memory.h"

namespace quillet::platform {
namespace {

// Where the figure cannot be read, the reserves should not stop any work.
constexpr std::uint64_t kUnknownAvailable = std::uint64_t{1} << 36;

std::uint64_t ReadAvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status) == 0 || status.ullAvailPhys == 0) return kUnknownAvailable;
  return status.ullAvailPhys;
}

}  // namespace

std::uint64_t AvailableMemory() {
  using Clock = std::chrono::steady_clock;
  constexpr Clock::duration kFresh = std::chrono::milliseconds(5);
  static Clock::time_point read_at;
  static std::uint64_t figure = 0;
  const Clock::time_point now = Clock::now();
  if (figure == 0 || now - read_at >= kFresh) {
    figure = ReadAvailableMemory();
    read_at = now;
  }
  return figure;
}

void AdviseLargeBuffer(void* data, std::size_t size) {
  // Large pages need a privilege that ordinary users lack, and must be asked
  // for when the memory is reserved: nothing to advise afterwards.
  (void)data;
  (void)size;
}

}  // namespace quillet::platform
