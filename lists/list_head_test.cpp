#include "lists/list_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "lists/line_list.h"

namespace quillet {
namespace {

TEST(ListThreadsTest, ErrorWordAndSerialsAreEachThreadsOwn) {
  SetListError(kListInvalid);
  LineListVar mine;
  NewList(mine);
  mine->AddLine("a");
  const std::uint32_t my_serial = ItemSerial();

  std::uint16_t error_seen = 1;
  std::uint16_t error_after = 1;
  std::uint32_t serial_before = 1;
  std::vector<std::uint32_t> serials;
  std::thread other([&] {
    error_seen = ListError();
    LineListVar none;
    FreeList(none);
    error_after = ListError();
    serial_before = ItemSerial();
    LineListVar list;
    NewList(list);
    for (const char* line : {"x", "y", "z"}) list->AddLine(line);
    for (std::int32_t p = 1; p <= 3; ++p) serials.push_back(list->SerialAt(p));
  });
  other.join();

  EXPECT_EQ(error_seen, 0);
  EXPECT_EQ(error_after, kListMissing);
  EXPECT_EQ(ListError(), kListInvalid);  // untouched by the other thread
  EXPECT_EQ(serial_before, 0U);
  EXPECT_EQ(serials, (std::vector<std::uint32_t>{1, 2, 3}));
  mine->AddLine("b");
  EXPECT_EQ(mine->SerialAt(2), my_serial + 1);
}

// Lists made, checked and dropped on many threads at once: every thread
// sees every live list of the others as live, and a dropped one as none.
TEST(ListThreadsTest, CheckListKnowsTheListsOfEveryThread) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  LineListVar shared;
  NewList(shared);
  const ListHead* gone = nullptr;
  {
    LineListVar dropped;
    NewList(dropped);
    gone = dropped.get();
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        LineListVar own;
        NewList(own);
        own->AddLine("line");
        if (CheckList(own.get()) != 0 || CheckList(shared.get()) != 0) ++wrong;
        if (ListError() != 0) ++wrong;
        own.reset();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(CheckList(shared.get()), 0);
  // The address of a list that is gone is only looked up, never dereferenced.
  EXPECT_EQ(CheckList(gone), kListInvalid);  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

// Many lists at once, dropped and made again in a random order: the
// registry grows, closes the gaps that drops leave, and knows exactly the
// lists that live.
TEST(ListThreadsTest, TheRegistryKnowsExactlyTheLiveListsThroughGrowthAndDrops) {
  constexpr std::size_t kLists = 20000;
  std::mt19937 random(11);
  std::vector<LineListVar> lists(kLists);
  for (LineListVar& list : lists) NewList(list);
  std::vector<std::size_t> order(kLists);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), random);

  // A new list may take the place of a dropped one: it is live then.
  std::unordered_set<const ListHead*> dropped;
  const auto all_known = [&] {
    for (const LineListVar& list : lists) {
      if (list != nullptr && CheckList(list.get()) != 0) return false;
    }
    // Only looked up, never dereferenced.
    return std::all_of(dropped.begin(), dropped.end(), [](const ListHead* gone) {
      return CheckList(gone) == kListInvalid;  // NOLINT(clang-analyzer-cplusplus.NewDelete)
    });
  };
  for (std::size_t i = 0; i < kLists; ++i) {
    LineListVar& list = lists[order[i]];
    if (i % 3 == 2) {
      // Made anew where the others left gaps.
      list.reset();
      NewList(list);
      dropped.erase(list.get());
    } else {
      dropped.insert(list.get());
      list.reset();
    }
    if (i % 2000 == 0) {
      ASSERT_TRUE(all_known()) << "after " << i + 1 << " changes";
    }
  }
  EXPECT_TRUE(all_known());
}

}  // namespace
}  // namespace quillet
