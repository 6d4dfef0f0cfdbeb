#include "platform/memory.h"

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/sanitizers.h"
#include "testing/temp_dir.h"

namespace quillet::platform {
namespace {

std::string HostMembership() {
  std::ifstream in("/proc/self/cgroup");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MemoryTest, AvailableMemoryIsTheKernelsFigureWithinTheProcesssLimits) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  while (meminfo >> key) {
    if (key == "MemAvailable:") {
      meminfo >> kib;
      break;
    }
  }
  if (kib == 0) GTEST_SKIP() << "this host has no MemAvailable in /proc/meminfo";
  const std::uint64_t figure = AvailableMemory();
  // The figure moves while other processes run; it must be of the same size
  // unless a cgroup holds the process to less.
  EXPECT_LT(figure, kib * 1024 * 2);
  const std::uint64_t cgroup = CgroupMemoryRoom("/sys/fs/cgroup", HostMembership());
  if (cgroup == kNoMemoryLimit) {
    EXPECT_GT(figure, kib * 1024 / 2);
  } else {
    EXPECT_LE(figure, cgroup + (std::uint64_t{64} << 20));
  }
}

TEST(MemoryDeathTest, AnAddressSpaceOrDataLimitBoundsTheFigure) {
  // Its shadow memory does not fit such a limit.
  if (testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    EXPECT_EXIT(
        {
          constexpr std::uint64_t kLimit = std::uint64_t{3} << 30;
          rlimit limit{};
          limit.rlim_cur = limit.rlim_max = kLimit;
          if (setrlimit(resource, &limit) != 0) std::exit(2);
          // The figure of the parent, taken over by the fork, is too old by then.
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          std::exit(AvailableMemory() <= kLimit ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << (resource == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
  }
}

class CgroupRoomTest : public ::testing::Test {
 protected:
  void Put(const std::string& path, const std::string& text) { dir_.Write(path, text); }
  std::uint64_t Room(const std::string& membership) {
    return CgroupMemoryRoom(dir_.path() + "cg", membership);
  }
  testing::TempDir dir_;
};

TEST_F(CgroupRoomTest, TheUnifiedHierarchyGivesTheLeastRoomOfTheCgroupAndThoseAbove) {
  Put("cg/memory.max", "max\n");  // the root (a container's own cgroup)
  Put("cg/user/memory.max", "1000000\n");
  Put("cg/user/memory.current", "400000\n");
  Put("cg/user/memory.stat", "anon 300000\nfile 100000\ninactive_file 100000\n");
  Put("cg/user/job/memory.max", "max\n");
  Put("cg/user/job/memory.current", "900000\n");
  // 1000000 - (400000 - 100000 inactive page cache) at user/.
  EXPECT_EQ(Room("0::/user/job\n"), 700000u);
  Put("cg/user/job/memory.max", "950000\n");
  EXPECT_EQ(Room("0::/user/job\n"), 50000u);
  Put("cg/user/job/memory.current", "990000\n");
  EXPECT_EQ(Room("0::/user/job\n"), 0u);  // over its limit: no room
  Put("cg/memory.max", "600000\n");
  Put("cg/memory.current", "100000\n");
  EXPECT_EQ(Room("0::/\n"), 500000u);
}

TEST_F(CgroupRoomTest, TheOlderHierarchyIsReadAtThePathOrAtItsMount) {
  const std::string stat = "cache 0\ntotal_inactive_file 50000\nhierarchical_memory_limit ";
  Put("cg/memory/box/memory.limit_in_bytes", "9223372036854771712\n");  // no limit
  Put("cg/memory/box/memory.usage_in_bytes", "10\n");
  Put("cg/memory/memory.limit_in_bytes", "800000\n");
  Put("cg/memory/memory.usage_in_bytes", "250000\n");
  Put("cg/memory/memory.stat", stat + "700000\n");
  // The cgroup itself sets none; the mount above it does, and its limit is
  // the least of the hierarchy's.
  EXPECT_EQ(Room("5:cpu,memory:/box\n1:cpu:/x\n"), 500000u);
  EXPECT_EQ(Room("4:memory:/not/visible\n"), 500000u);
  // Inside a container the path names the cgroup from the host's top.
  Put("cg/memory/box/job/memory.limit_in_bytes", "300000\n");
  Put("cg/memory/box/job/memory.usage_in_bytes", "100000\n");
  EXPECT_EQ(Room("4:memory:/host/container/box/job\n"), 200000u);
  EXPECT_EQ(Room("4:cpu:/box\n"), kNoMemoryLimit);
  EXPECT_EQ(Room(""), kNoMemoryLimit);
  EXPECT_EQ(Room("garbage without colons\n0::relative\n"), kNoMemoryLimit);
}

}  // namespace
}  // namespace quillet::platform
