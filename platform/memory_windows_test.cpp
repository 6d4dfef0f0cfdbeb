#include <windows.h>

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace quillet::platform {
namespace {

TEST(MemoryWindowsTest, AvailableMemoryIsTheSystemsFigure) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_NE(::GlobalMemoryStatusEx(&status), 0);
  const std::uint64_t figure = AvailableMemory();
  // The figure moves while other processes run; it stays of the same size.
  EXPECT_GT(figure, 0U);
  EXPECT_LE(figure, status.ullTotalPhys);
  EXPECT_GT(figure, status.ullAvailPhys / 4);
}

}  // namespace
}  // namespace quillet::platform
