// The memory figure as the program asks for it: the host's own figure,
// read afresh at most every few milliseconds (reading it costs system calls
// and file reads, and the reader asks for it before every large block).
#include <chrono>
#include <cstdint>

#include "platform/memory.h"
#include "platform/memory_host.h"

namespace quillet::platform {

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

}  // namespace quillet::platform
