// The available-memory figure is the kernel's own estimate (MemAvailable of
// /proc/meminfo on Linux): free memory plus what the page cache can give back
// without swapping. Reading it costs the kernel some microseconds, so the
// figure is read again only when the last reading is older than a few
// milliseconds: callers may ask before every file they write.
#include <cerrno>
#include <chrono>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/memory.h"

namespace quillet::platform {
namespace {

// Where the figure cannot be read, the reserves should not stop any work.
constexpr std::uint64_t kUnknownAvailable = std::uint64_t{1} << 36;

bool ReadMemInfo(std::uint64_t& available) {
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  std::size_t filled = 0;
  while (filled < sizeof buffer - 1) {
    const ssize_t got = ::read(fd, buffer + filled, sizeof buffer - 1 - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  const std::string_view text(buffer, filled);
  constexpr std::string_view kKey = "MemAvailable:";
  const std::size_t at = text.find(kKey);
  if (at == std::string_view::npos) return false;
  std::size_t pos = at + kKey.size();
  while (pos < text.size() && text[pos] == ' ') ++pos;
  std::uint64_t kib = 0;
  bool digits = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    kib = kib * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    digits = true;
    ++pos;
  }
  if (!digits) return false;
  available = kib * 1024;
  return true;
}

std::uint64_t ReadAvailableMemory() {
  std::uint64_t available = 0;
  if (ReadMemInfo(available)) return available;
#if defined(_SC_AVPHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0) {
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  }
#endif
  return kUnknownAvailable;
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
#if defined(MADV_HUGEPAGE)
  // Below a few huge pages the advice gains nothing.
  constexpr std::size_t kWorthIt = std::size_t{8} << 20;
  if (size < kWorthIt) return;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const auto page_size = static_cast<std::uintptr_t>(page);
  const std::uintptr_t first = (start + page_size - 1) / page_size * page_size;
  const std::uintptr_t end = (start + size) / page_size * page_size;
  if (end > first) {
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace quillet::platform
