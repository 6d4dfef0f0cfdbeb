#include "parallel/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <vector>

namespace quillet {
namespace {

TEST(ParallelWorkThreadsTest, PartsCoverTheRangeOnceInOrder) {
  for (const std::size_t count : {0U, 1U, 1000U, 100000U}) {
    std::vector<int> seen(count, 0);
    ParallelFor(7, 7 + count, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) ++seen[i - 7];
    });
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << count;

    const std::size_t parts = PartCount(count, 1000);
    EXPECT_GE(parts, 1U);
    EXPECT_LE(parts, std::max<std::size_t>(1, count / 1000));
    std::vector<std::pair<std::size_t, std::size_t>> ranges(parts);
    ForEachPart(count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      ranges[k] = {from, to};
    });
    EXPECT_EQ(ranges.front().first, 0U);
    EXPECT_EQ(ranges.back().second, count);
    for (std::size_t k = 1; k < parts; ++k) EXPECT_EQ(ranges[k].first, ranges[k - 1].second);
  }
}

TEST(ParallelWorkThreadsTest, ParallelSortSortsAsStdSort) {
  std::mt19937 random(3);
  for (const std::size_t count : {10U, 50000U, 300000U}) {
    std::vector<std::uint32_t> values(count);
    for (std::uint32_t& value : values) value = random() % 1000;
    std::vector<std::uint32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    ParallelSort(values.begin(), values.end(), std::less<>(), 1000);
    EXPECT_EQ(values, expected) << count;
  }
}

// Tasks run side by side share the threads of their starter, and the parts
// of a parallel loop start no further threads of their own.
TEST(ParallelWorkThreadsTest, NestedWorkKeepsToTheThreadsOfItsStarter) {
  const std::size_t all = WorkerThreadLimit();
  std::mutex mutex;
  std::vector<std::size_t> task_limits;
  std::vector<std::size_t> part_limits;
  std::vector<std::function<void()>> tasks(3, [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      task_limits.push_back(WorkerThreadLimit());
    }
    ParallelFor(
        0, 64,
        [&](std::size_t, std::size_t) {
          const std::lock_guard<std::mutex> lock(mutex);
          part_limits.push_back(WorkerThreadLimit());
        },
        1);
  });
  RunTogether(tasks);
  EXPECT_EQ(task_limits, std::vector<std::size_t>(3, std::max<std::size_t>(1, all / 3)));
  EXPECT_TRUE(std::all_of(part_limits.begin(), part_limits.end(),
                          [](std::size_t limit) { return limit == 1; }));
  EXPECT_EQ(WorkerThreadLimit(), all);  // the caller's own budget is back
}

}  // namespace
}  // namespace quillet
