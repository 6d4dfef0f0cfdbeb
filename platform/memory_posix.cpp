// The available-memory figure is the kernel's own estimate (MemAvailable of
// /proc/meminfo on Linux): free memory plus what the page cache can give back
// without swapping. A process may be held to less than that: by its resource
// limits, and by the memory cgroup it runs in (a container, a systemd slice),
// whose limit ends it without a word when it is passed. The figure is the
// least of all these. Reading them costs the kernel some microseconds, so the
// figure is read again only when the last reading is older than a few
// milliseconds: callers may ask before every file they write.
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory.h"
#include "platform/memory_host.h"

namespace quillet::platform {
namespace {

// Where the figure cannot be read, the reserves should not stop any work.
constexpr std::uint64_t kUnknownAvailable = std::uint64_t{1} << 36;
// Cgroup limits at or above this mean "no limit" (the older hierarchy
// writes a huge page-aligned number for it).
constexpr std::uint64_t kNoLimitAbove = std::uint64_t{1} << 60;

// The start of a small file of the kernel; false when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  std::size_t filled = 0;
  while (filled < sizeof buffer) {
    const ssize_t got = ::read(fd, buffer + filled, sizeof buffer - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.assign(buffer, filled);
  return true;
}

// The decimal number at `pos` after blanks; false when there is none.
bool NumberAt(std::string_view text, std::size_t pos, std::uint64_t& value) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  value = 0;
  bool digits = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    digits = true;
    ++pos;
  }
  return digits;
}

// The number after `key` at the start of a line of `text`.
bool NumberAfterKey(std::string_view text, std::string_view key, std::uint64_t& value) {
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, key.size()) == key) return NumberAt(text, at + key.size(), value);
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

bool ReadMemInfo(std::uint64_t& available) {
  std::string text;
  std::uint64_t kib = 0;
  if (!ReadSmallFile("/proc/meminfo", text) || !NumberAfterKey(text, "MemAvailable:", kib)) {
    return false;
  }
  available = kib * 1024;
  return true;
}

std::uint64_t SystemAvailable() {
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

std::uint64_t RoomUnder(std::uint64_t limit, std::uint64_t used) {
  return limit > used ? limit - used : 0;
}

// The room left under RLIMIT_AS and RLIMIT_DATA, measured against the
// process's address space and its data (with the stack) of /proc/self/statm.
struct LimitRooms {
  std::uint64_t address_space = kNoMemoryLimit;
  std::uint64_t data = kNoMemoryLimit;
};

LimitRooms ResourceLimitRooms() {
  LimitRooms rooms;
  rlimit address_space{};
  rlimit data{};
  const bool as_limited =
      ::getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY;
  const bool data_limited = ::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
  if (!as_limited && !data_limited) return rooms;
  std::uint64_t size_pages = 0;
  std::uint64_t data_pages = 0;
  std::string statm;
  if (ReadSmallFile("/proc/self/statm", statm)) {
    // size resident shared text lib data dt, in pages
    std::size_t pos = 0;
    for (int field = 0; field < 6; ++field) {
      std::uint64_t value = 0;
      if (!NumberAt(statm, pos, value)) break;
      if (field == 0) size_pages = value;
      if (field == 5) data_pages = value;
      pos = statm.find(' ', statm.find_first_not_of(' ', pos));
      if (pos == std::string::npos) break;
    }
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::uint64_t page_size = page > 0 ? static_cast<std::uint64_t>(page) : 4096;
  if (as_limited) rooms.address_space = RoomUnder(address_space.rlim_cur, size_pages * page_size);
  if (data_limited) rooms.data = RoomUnder(data.rlim_cur, data_pages * page_size);
  return rooms;
}

std::uint64_t ResourceLimitRoom() {
  const LimitRooms rooms = ResourceLimitRooms();
  return std::min(rooms.address_space, rooms.data);
}

// The files of a cgroup directory that tell its limit and its usage.
struct CgroupFiles {
  std::string_view limit;
  std::string_view usage;
  std::string_view inactive_key;  // the inactive page cache in memory.stat
};
constexpr CgroupFiles kUnifiedFiles = {"memory.max", "memory.current", "inactive_file "};
constexpr CgroupFiles kOlderFiles = {"memory.limit_in_bytes", "memory.usage_in_bytes",
                                     "total_inactive_file "};

// The room in one cgroup directory, kNoMemoryLimit when it sets no limit.
std::uint64_t CgroupDirRoom(const std::string& dir, const CgroupFiles& files) {
  std::string text;
  std::uint64_t limit = 0;
  if (!ReadSmallFile(dir + "/" + std::string(files.limit), text) || !NumberAt(text, 0, limit) ||
      limit >= kNoLimitAbove) {
    return kNoMemoryLimit;  // "max", or no such file
  }
  std::uint64_t usage = 0;
  if (!ReadSmallFile(dir + "/" + std::string(files.usage), text) || !NumberAt(text, 0, usage)) {
    usage = 0;
  }
  std::uint64_t inactive = 0;
  if (ReadSmallFile(dir + "/memory.stat", text)) {
    (void)NumberAfterKey(text, files.inactive_key, inactive);
    // The older hierarchy also names the least limit of the cgroups above.
    std::uint64_t hierarchical = 0;
    if (NumberAfterKey(text, "hierarchical_memory_limit ", hierarchical)) {
      limit = std::min(limit, hierarchical);
    }
  }
  return RoomUnder(limit, usage - std::min(inactive, usage));
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The least room of the cgroup `path` of the hierarchy mounted at `mount`
// and of every cgroup above it, up to the mount. Inside a container the
// mount may show only the container's part of the tree while the path names
// it from the top: leading parts of the path are dropped until what is left
// names a directory of the mount.
std::uint64_t HierarchyRoom(const std::string& mount, std::string path, const CgroupFiles& files) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  while (!path.empty() && !IsDirectory(mount + path)) {
    const std::size_t next = path.find('/', 1);
    path = next == std::string::npos ? std::string() : path.substr(next);
  }
  std::uint64_t room = kNoMemoryLimit;
  for (;;) {
    room = std::min(room, CgroupDirRoom(mount + path, files));
    if (path.empty()) return room;
    const std::size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash);
  }
}

std::uint64_t CgroupRoom() {
  static const std::string membership = [] {
    std::string text;
    return ReadSmallFile("/proc/self/cgroup", text) ? text : std::string();
  }();
  return CgroupMemoryRoom("/sys/fs/cgroup", membership);
}

}  // namespace

std::uint64_t ReadAvailableMemory() {
  return std::min({SystemAvailable(), ResourceLimitRoom(), CgroupRoom()});
}

MemoryRoom ReadMemoryRoom() {
  const LimitRooms limits = ResourceLimitRooms();
  MemoryRoom room;
  room.address_space = limits.address_space;
  room.resident = std::min({SystemAvailable(), limits.data, CgroupRoom()});
  return room;
}

std::uint64_t ThreadAddressSpace() {
  // A thread's stack is as large as the stack limit says (8 MiB when there
  // is none), and its alternate signal stack takes 256 KiB and a page.
  std::uint64_t stack = std::uint64_t{8} << 20;
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    stack = static_cast<std::uint64_t>(limit.rlim_cur);
  }
  std::uint64_t arena = 0;
#if defined(__GLIBC__)
  // glibc gives each new thread an arena of its own, which reserves twice
  // the largest mapping threshold: 64 MiB on 64-bit hosts.
  arena = std::uint64_t{2} * 4 * 1024 * 1024 * sizeof(long);
#endif
  return stack + (std::uint64_t{256} << 10) + 4096 + arena;
}

std::uint64_t CgroupMemoryRoom(std::string_view root, std::string_view membership) {
  std::uint64_t room = kNoMemoryLimit;
  const std::string base(root);
  // Lines "id:controllers:path"; the unified hierarchy has id 0 and no
  // controllers, the older one a line whose controllers name "memory".
  for (std::size_t at = 0; at < membership.size();) {
    std::size_t end = membership.find('\n', at);
    if (end == std::string_view::npos) end = membership.size();
    const std::string_view line = membership.substr(at, end - at);
    at = end + 1;
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (controllers.empty()) {
      room = std::min(room, HierarchyRoom(base, path, kUnifiedFiles));
      continue;
    }
    bool memory = false;
    for (std::size_t c = 0; c <= controllers.size();) {
      std::size_t comma = controllers.find(',', c);
      if (comma == std::string_view::npos) comma = controllers.size();
      memory = memory || controllers.substr(c, comma - c) == "memory";
      c = comma + 1;
    }
    if (memory) room = std::min(room, HierarchyRoom(base + "/memory", path, kOlderFiles));
  }
  return room;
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
