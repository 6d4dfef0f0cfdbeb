// The one rule for threads beside the main flow, through the parallel work
// that uses it: a thread the host refuses leaves its work to the calling
// thread, and a run-time error on a helper ends the program in the main
// flow, with the error's report, once no other thread is at work. The
// errors end the process: each such case runs in a death test's child.
#include "parallel/helper_threads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ending/exit_registry.h"
#include "ending/run_time_errors.h"
#include "lists/line_list.h"
#include "parallel/parallel_for.h"
#include "platform/fault_injection.h"
#include "testing/allocation_faults.h"
#include "testing/death_child.h"

namespace quillet {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

using testing::SayOnStandardError;

// The parts begun and not yet left, by their end or by unwinding.
std::atomic<int> at_work{0};
struct AtWork {
  AtWork() { ++at_work; }
  ~AtWork() { --at_work; }
  AtWork(const AtWork&) = delete;
  AtWork& operator=(const AtWork&) = delete;
};

std::thread::id main_flow;

// A part of parallel work in the main flow waits until a helper has begun
// one too, so that the helpers get parts however slowly they start.
std::atomic<bool> helper_part_begun{false};
void ShareThePartsWithTheHelpers() {
  if (OnHelperThread()) {
    helper_part_begun = true;
    return;
  }
  for (int wait = 0; wait < 10000 && !helper_part_begun; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The first exit procedure to run says on which thread the end runs and
// what is still at work then.
void SayWhereTheEndRuns() {
  SayOnStandardError(std::this_thread::get_id() == main_flow ? "ended in the main flow, "
                                                             : "ended on a helper, ");
  SayOnStandardError(std::to_string(at_work.load()) + " at work;");
}

// A death test's child: it ends as the program does, and a child that
// hangs ends all the same.
void StartChild() {
  testing::StartLikeTheProgram();
  main_flow = std::this_thread::get_id();
  (void)AddExitProc(&SayWhereTheEndRuns);
  testing::EndIfHungAfter(std::chrono::seconds(60));
}

// How the parts' threads are given or refused.
struct Refusal {
  const char* name;
  int allowed;  // starts that go ahead before the refusals
  int refused;  // starts refused after them
};

const std::vector<Refusal> kRefusals = {
    {"every start refused", 0, platform::ThreadStartRefusal::kEveryStart},
    {"the second start refused", 1, 1},
    {"nothing refused", 0, 0},
};

TEST(HelperThreadsTest, ARefusedThreadLeavesItsWorkToTheCallingThread) {
  if (WorkerThreadLimit() < 3) GTEST_SKIP() << "parallel work here needs three cores or more";
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    const platform::ThreadStartRefusal refusing(refusal.allowed, refusal.refused);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<int> seen(100000, 0);
    ParallelFor(
        0, seen.size(),
        [&](std::size_t from, std::size_t to) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
          }
          for (std::size_t i = from; i < to; ++i) ++seen[i];
        },
        1000);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));

    std::vector<int> done(5, 0);
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < done.size(); ++i) tasks.emplace_back([&done, i] { ++done[i]; });
    RunTogether(tasks);
    EXPECT_EQ(done, std::vector<int>(5, 1));

    std::vector<int> values(200000);
    std::iota(values.rbegin(), values.rend(), 0);
    ParallelSort(values.begin(), values.end(), std::less<>(), 1000);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    if (refusal.refused == 0) {
      EXPECT_EQ(refusing.Refused(), 0);
    } else {
      EXPECT_GT(refusing.Refused(), 0);
    }
    if (refusal.refused == platform::ThreadStartRefusal::kEveryStart) {
      EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
  }
}

// Where the failing part runs, and how it fails.
enum class Work { kParallelFor, kRunTogether, kNested };
enum class Failure { kMemory, kRange };

struct ErrorCase {
  const char* name;
  Work work;
  Failure failure;
  int code;
};

// Parts that each take a moment; those on a helper fail.
void FailingPart(Failure failure) {
  const AtWork part;
  ShareThePartsWithTheHelpers();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!OnHelperThread()) return;
  if (failure == Failure::kRange) throw std::out_of_range("part");
  // Counted only on a helper: the allocation that fails.
  const std::vector<int> allocated(100, 1);
  if (allocated.back() != 1) SayOnStandardError("unreachable;");
}

void RunFailingWork(Work work, Failure failure) {
  const auto loop = [failure] {
    ParallelFor(
        0, 200, [failure](std::size_t, std::size_t) { FailingPart(failure); }, 1);
  };
  switch (work) {
    case Work::kParallelFor:
      loop();
      break;
    case Work::kRunTogether:
      RunTogether({[] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                   [failure] { FailingPart(failure); }});
      break;
    case Work::kNested:
      RunTogether({loop, loop});
      break;
  }
}

TEST(HelperThreadsTest, AHelpersRunTimeErrorEndsTheProgramInTheMainFlowAfterTheOthers) {
  if (WorkerThreadLimit() < 4) GTEST_SKIP() << "parallel work here needs four cores or more";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<ErrorCase> cases = {
      {"memory in a loop's part", Work::kParallelFor, Failure::kMemory, kOutOfMemory},
      {"a range error in a loop's part", Work::kParallelFor, Failure::kRange, kRangeError},
      {"memory in a task", Work::kRunTogether, Failure::kMemory, kOutOfMemory},
      {"memory in a loop inside a task", Work::kNested, Failure::kMemory, kOutOfMemory},
      {"a range error in a loop inside a task", Work::kNested, Failure::kRange, kRangeError},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          StartChild();
          const testing::HelperAllocationFailure failing(c.failure == Failure::kMemory ? 1 : 0);
          RunFailingWork(c.work, c.failure);
          SayOnStandardError("the work went on;");
          std::exit(0);
        },
        ::testing::ExitedWithCode(c.code),
        AllOf(HasSubstr("ended in the main flow, 0 at work;"),
              HasSubstr("ERROR " + std::to_string(c.code) + ": \""), HasSubstr("\" at ")));
  }
}

// Lists made and dropped on helpers when an allocation fails there, one of
// the first (the others go on making lists) or from there on: no thread is
// left holding a lock of the registry of live lists.
TEST(HelperThreadsTest, MemoryThatRunsOutWhileHelpersMakeListsEndsWith203) {
  if (WorkerThreadLimit() < 2) GTEST_SKIP() << "parallel work here needs two cores or more";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr std::int64_t kEvery = testing::HelperAllocationFailure::kEveryLater;
  const std::vector<std::pair<std::int64_t, std::int64_t>> failures = {
      {1, 1}, {2, 1}, {3, 1}, {4, 1}, {7, 1}, {30, 1}, {300, 1}, {2, kEvery}, {30, kEvery}};
  for (const auto& [nth, count] : failures) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + (count == kEvery ? " on" : ""));
    EXPECT_EXIT(
        {
          StartChild();
          const testing::HelperAllocationFailure failing(nth, count);
          ParallelFor(
              0, 64,
              [](std::size_t, std::size_t) {
                const AtWork part;
                ShareThePartsWithTheHelpers();
                std::vector<LineListVar> lists(50);
                for (LineListVar& list : lists) {
                  NewList(list);
                  list->AddLine("line");
                  if (CheckList(list.get()) != 0) SayOnStandardError("a live list unknown;");
                }
              },
              1);
          SayOnStandardError("no allocation failed;");
          std::exit(0);
        },
        ::testing::ExitedWithCode(kOutOfMemory),
        AllOf(HasSubstr("ended in the main flow, 0 at work;"), HasSubstr("ERROR 203: \"")));
  }
}

// A helper that never ends does not keep the program from ending once
// another has failed.
TEST(HelperThreadsTest, AHelperStillAtWorkDoesNotHoldUpTheEndAfterAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StartChild();
        std::atomic<bool> never{false};
        HelperGroup helpers(2);
        if (!helpers.Start([&never] {
              const AtWork forever;
              while (!never.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            })) {
          SayOnStandardError("no thread;");
        }
        if (!helpers.Start([] { throw std::bad_alloc(); })) SayOnStandardError("no thread;");
        helpers.Finish();
        SayOnStandardError("finished;");
        std::exit(0);
      },
      ::testing::ExitedWithCode(kOutOfMemory),
      AllOf(HasSubstr("ended in the main flow, 1 at work;"), HasSubstr("ERROR 203: \"")));
}

TEST(HelperThreadsTest, AGroupStartsNoMoreThanItsRoomAndRunsNothingRefused) {
  std::atomic<int> ran{0};
  {
    HelperGroup helpers(2);
    EXPECT_TRUE(helpers.Start([&ran] { ++ran; }));
    {
      const platform::ThreadStartRefusal refusing;
      EXPECT_FALSE(helpers.Start([&ran] { ++ran; }));
    }
    EXPECT_TRUE(helpers.Start([&ran] { ++ran; }));
    EXPECT_FALSE(helpers.Start([&ran] { ++ran; }));
    EXPECT_EQ(helpers.Started(), 2U);
    helpers.Finish();
    EXPECT_FALSE(helpers.Failed());
  }
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace quillet
