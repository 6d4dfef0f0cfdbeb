#include "platform/memory.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace quillet::platform {
namespace {

TEST(MemoryTest, AvailableMemoryIsTheKernelsFigure) {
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
  // The figure moves while other processes run; it must be of the same size.
  EXPECT_GT(figure, kib * 1024 / 2);
  EXPECT_LT(figure, kib * 1024 * 2);
}

}  // namespace
}  // namespace quillet::platform
