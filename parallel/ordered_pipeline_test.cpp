#include "parallel/ordered_pipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ending/run_time_errors.h"
#include "platform/fault_injection.h"
#include "testing/allocation_faults.h"
#include "testing/death_child.h"

namespace quillet {
namespace {

// A batch of the fake stages: its number, and what the worker made of it.
struct NumberBatch {
  int number = -1;
  std::string result;
};

// A producer of `count` numbered batches, a worker that waits a random
// moment and writes the number out as text, a writer that keeps what it
// receives and stops where the test says.
class FakeStages {
 public:
  explicit FakeStages(int count, unsigned seed = 1) : count_(count), seed_(seed) {}

  int stop_after = -1;         // the writer stops after this number
  bool delays = true;          // the workers wait a random moment
  bool wait_for_stop = false;  // the workers work until the pipeline stops

  PipelineEnd Run(std::size_t workers, std::function<Verdict()> idle = {}) {
    return RunOrderedPipeline<NumberBatch>(
        workers,
        [this](NumberBatch& batch, const PipelineStop&) {
          if (next_ == count_) return false;
          batch.number = next_++;
          batch.result.clear();
          ++produced_;
          return true;
        },
        [this](std::size_t worker, NumberBatch& batch, const PipelineStop& stop) {
          Record(worker);
          if (delays) {
            std::this_thread::sleep_for(std::chrono::microseconds(Delay(batch.number)));
          }
          while (wait_for_stop && !stop.Requested()) std::this_thread::yield();
          batch.result = "batch " + std::to_string(batch.number);
          ++worked_;
        },
        [this](NumberBatch& batch) {
          threads_.insert(std::this_thread::get_id());
          written_.push_back(batch.result);
          return batch.number == stop_after ? Verdict::kStop : Verdict::kContinue;
        },
        std::move(idle));
  }

  const std::vector<std::string>& written() const { return written_; }
  int produced() const { return produced_; }
  int worked() const { return worked_.load(); }
  // The threads that worked on batches, and the one that wrote them.
  std::set<std::thread::id> worker_threads() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return worker_threads_;
  }
  std::set<std::thread::id> writer_threads() const { return threads_; }
  std::set<std::size_t> worker_numbers() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return worker_numbers_;
  }

 private:
  // The same delays for every run with one seed, so that runs compare.
  int Delay(int number) const {
    std::mt19937 random(seed_ + static_cast<unsigned>(number));
    return static_cast<int>(random() % 400);
  }
  void Record(std::size_t worker) {
    const std::lock_guard<std::mutex> lock(mutex_);
    worker_threads_.insert(std::this_thread::get_id());
    worker_numbers_.insert(worker);
  }

  const int count_;
  const unsigned seed_;
  int next_ = 0;  // the producer's only
  int produced_ = 0;
  std::atomic<int> worked_{0};
  std::vector<std::string> written_;  // the writer's only
  std::set<std::thread::id> threads_;
  mutable std::mutex mutex_;
  std::set<std::thread::id> worker_threads_;
  std::set<std::size_t> worker_numbers_;
};

std::vector<std::string> Expected(int from, int to) {
  std::vector<std::string> texts;
  for (int n = from; n <= to; ++n) texts.push_back("batch " + std::to_string(n));
  return texts;
}

TEST(OrderedPipelineTest, WritesEveryBatchInInputOrderWhateverTheWorkersTake) {
  for (const std::size_t workers : {2U, 8U}) {
    FakeStages stages(300, static_cast<unsigned>(workers));
    EXPECT_EQ(stages.Run(workers), PipelineEnd::kCompleted);
    EXPECT_EQ(stages.written(), Expected(0, 299)) << workers << " workers";
    EXPECT_GT(stages.worker_threads().size(), 1U) << "the work was not shared";
    EXPECT_EQ(stages.writer_threads(), std::set<std::thread::id>{std::this_thread::get_id()});
    for (const std::size_t worker : stages.worker_numbers()) EXPECT_LT(worker, workers);
  }
}

TEST(OrderedPipelineTest, OneWorkerRunsEverythingInTheCallingThread) {
  FakeStages serial(50, 7);
  EXPECT_EQ(serial.Run(1), PipelineEnd::kCompleted);
  const std::set<std::thread::id> caller{std::this_thread::get_id()};
  EXPECT_EQ(serial.worker_threads(), caller);
  EXPECT_EQ(serial.worker_numbers(), std::set<std::size_t>{0});
  FakeStages parallel(50, 7);
  EXPECT_EQ(parallel.Run(8), PipelineEnd::kCompleted);
  EXPECT_EQ(serial.written(), parallel.written());
}

TEST(OrderedPipelineTest, EmptyInputWritesNothing) {
  for (const std::size_t workers : {1U, 8U}) {
    FakeStages stages(0);
    EXPECT_EQ(stages.Run(workers), PipelineEnd::kCompleted);
    EXPECT_TRUE(stages.written().empty());
  }
}

// The writer stops at a random batch, as for Esc or a failed write: nothing
// after it reaches the writer, the producer makes no more than the slots in
// flight beyond it, and every thread has ended when the run returns.
TEST(OrderedPipelineTest, StopsWhereTheWriterSays) {
  std::mt19937 random(42);
  for (int round = 0; round < 20; ++round) {
    const std::size_t workers = round % 2 == 0 ? 8 : 1 + random() % 4;
    FakeStages stages(200, static_cast<unsigned>(round));
    stages.delays = round % 3 != 0;
    stages.stop_after = static_cast<int>(random() % 200);
    EXPECT_EQ(stages.Run(workers), PipelineEnd::kStopped);
    EXPECT_EQ(stages.written(), Expected(0, stages.stop_after))
        << "stop after " << stages.stop_after;
    EXPECT_LE(stages.produced(), stages.stop_after + 1 + static_cast<int>(PipelineSlots(workers)));
    const int worked = stages.worked();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(stages.worked(), worked) << "a worker ran on after the end";
  }
}

// Workers that would never finish a batch by themselves end as soon as the
// writer stops, here while it waits.
TEST(OrderedPipelineTest, StopWhileWaitingEndsWorkersInTheMiddleOfABatch) {
  FakeStages stages(100);
  stages.wait_for_stop = true;
  int idle_calls = 0;
  const PipelineEnd end =
      stages.Run(4, [&] { return ++idle_calls == 3 ? Verdict::kStop : Verdict::kContinue; });
  EXPECT_EQ(end, PipelineEnd::kStopped);
  EXPECT_EQ(idle_calls, 3);
  EXPECT_TRUE(stages.written().empty());
}

// A helper that runs out of memory at batch 20 (on a worker, or on the
// producer while it fills the batch): the writer takes nothing from there
// on (it may stop earlier, as soon as it sees the error), the pipeline
// returns once every other helper has ended (only the failed worker is
// still "at work"), and only then does the error end the program, with
// its code.
TEST(OrderedPipelineTest, AHelpersRunTimeErrorStopsThePipelineBeforeItEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFailing = 20;
  enum class Failing { kWorker, kProducer };
  for (const Failing failing : {Failing::kWorker, Failing::kProducer}) {
    SCOPED_TRACE(failing == Failing::kWorker ? "worker" : "producer");
    EXPECT_EXIT(
        {
          RunTimeErrorsStart();
          int next = 0;
          std::atomic<int> at_work{0};
          std::vector<int> written;
          const PipelineEnd end = RunOrderedPipeline<NumberBatch>(
              4,
              [&](NumberBatch& batch, const PipelineStop&) {
                if (failing == Failing::kProducer && next == kFailing) throw std::bad_alloc();
                batch.number = next++;
                return next <= 1000;
              },
              [&](std::size_t, NumberBatch& batch, const PipelineStop&) {
                ++at_work;
                if (failing == Failing::kWorker && batch.number == kFailing) {
                  throw std::bad_alloc();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --at_work;
              },
              [&](NumberBatch& batch) {
                written.push_back(batch.number);
                return Verdict::kContinue;
              });
          bool in_order = true;
          for (std::size_t i = 0; i < written.size(); ++i) {
            in_order = in_order && written[i] == static_cast<int>(i);
          }
          (void)std::fprintf(
              stderr, "%s, %s%s, %d at work\n",
              end == PipelineEnd::kStopped ? "stopped" : "completed",
              written.size() <= kFailing ? "nothing from batch 20 on written" : "more",
              in_order ? " in order" : "", at_work.load());
          TakeHandedOverError();
          (void)std::fprintf(stderr, "the error was not taken\n");
        },
        ::testing::ExitedWithCode(kOutOfMemory),
        failing == Failing::kWorker
            ? "^stopped, nothing from batch 20 on written in order, 1 at work\n"
            : "^stopped, nothing from batch 20 on written in order, 0 at work\n");
  }
}

// The host refuses threads: the workers that start share the batches, and
// with no worker or no producer the calling thread does everything. The
// batches written are the same.
TEST(OrderedPipelineTest, RefusedThreadsGiveTheSameBatchesOnFewerThreads) {
  constexpr std::size_t kWorkers = 4;
  struct Case {
    const char* name;
    int allowed;
    int refused;
    std::set<std::size_t> workers;  // the worker numbers that work
    bool in_caller;                 // all of it in the calling thread
  };
  const std::vector<Case> cases = {
      {"every thread refused", 0, platform::ThreadStartRefusal::kEveryStart, {0}, true},
      {"the third worker refused", 2, 1, {0, 1}, false},
      {"the producer refused", kWorkers, 1, {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ThreadStartRefusal refusing(c.allowed, c.refused);
    FakeStages stages(200, 5);
    EXPECT_EQ(stages.Run(kWorkers), PipelineEnd::kCompleted);
    EXPECT_EQ(stages.written(), Expected(0, 199));
    // The first refusal settles it: no further start is tried.
    EXPECT_EQ(refusing.Refused(), 1);
    if (c.in_caller) {
      EXPECT_EQ(stages.worker_threads(), std::set<std::thread::id>{std::this_thread::get_id()});
      EXPECT_EQ(stages.worker_numbers(), c.workers);
    } else {
      EXPECT_EQ(stages.worker_numbers(), c.workers);
      EXPECT_EQ(stages.worker_threads().count(std::this_thread::get_id()), 0U);
    }
  }
}

// The pipeline's own work on its threads (taking, queueing and returning
// batches) allocates nothing: with every allocation of a helper failing,
// stages that allocate nothing there run to the end.
TEST(OrderedPipelineTest, ThePipelineItselfAllocatesNothingOnItsThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testing::StartLikeTheProgram();
        testing::EndIfHungAfter(std::chrono::seconds(60));
        const testing::HelperAllocationFailure failing(1);
        int next = 0;
        std::size_t written = 0;
        bool in_order = true;
        const PipelineEnd end = RunOrderedPipeline<NumberBatch>(
            4,
            [&](NumberBatch& batch, const PipelineStop&) {
              batch.number = next++;
              return batch.number < 1000;
            },
            [](std::size_t, NumberBatch& batch, const PipelineStop&) { batch.number *= 2; },
            [&](NumberBatch& batch) {
              in_order = in_order && batch.number == static_cast<int>(2 * written);
              ++written;
              return Verdict::kContinue;
            });
        testing::SayOnStandardError(
            std::string(end == PipelineEnd::kCompleted ? "completed, " : "stopped, ") +
            std::to_string(written) + (in_order ? " in order, " : " out of order, ") +
            std::to_string(testing::HelperAllocationFailure::Counted()) + " allocations\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "completed, 1000 in order, 0 allocations");
}

// Memory runs out on the producer or a worker, at one of its first
// allocations: the program ends with 203 and its report, and nothing is
// written after the batch that failed.
TEST(OrderedPipelineTest, MemoryThatRunsOutOnAHelperEndsTheProgramWith203) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int nth : {1, 2, 5, 40}) {
    SCOPED_TRACE("allocation " + std::to_string(nth));
    EXPECT_EXIT(
        {
          testing::StartLikeTheProgram();
          testing::EndIfHungAfter(std::chrono::seconds(60));
          const testing::HelperAllocationFailure failing(nth);
          int next = 0;
          std::vector<std::string> written;
          (void)RunOrderedPipeline<NumberBatch>(
              4,
              [&](NumberBatch& batch, const PipelineStop&) {
                batch.number = next++;
                batch.result = std::string(40, 'p');
                return batch.number < 1000;
              },
              [](std::size_t, NumberBatch& batch, const PipelineStop&) {
                batch.result = "batch " + std::to_string(batch.number) + std::string(40, 'w');
              },
              [&](NumberBatch& batch) {
                written.push_back(batch.result);
                return Verdict::kContinue;
              });
          bool whole = true;
          for (std::size_t i = 0; i < written.size(); ++i) {
            whole = whole && written[i] == "batch " + std::to_string(i) + std::string(40, 'w');
          }
          testing::SayOnStandardError(whole ? "written whole and in order;" : "written wrong;");
          TakeHandedOverError();
          testing::SayOnStandardError("the error was not taken;");
          std::exit(0);
        },
        ::testing::ExitedWithCode(kOutOfMemory),
        ::testing::AllOf(::testing::HasSubstr("written whole and in order;"),
                         ::testing::HasSubstr("ERROR 203: \"")));
  }
}

// A worker that never finishes its batch (it does not look at the stop)
// does not keep the program from ending once another helper has failed.
TEST(OrderedPipelineTest, AWorkerThatNeverEndsDoesNotHoldUpTheEndAfterAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testing::StartLikeTheProgram();
        testing::EndIfHungAfter(std::chrono::seconds(60));
        std::atomic<bool> never{false};
        int next = 0;
        (void)RunOrderedPipeline<NumberBatch>(
            4,
            [&](NumberBatch& batch, const PipelineStop&) {
              batch.number = next++;
              return batch.number < 1000;
            },
            [&never](std::size_t, NumberBatch& batch, const PipelineStop&) {
              if (batch.number == 0) {
                while (!never.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              if (batch.number == 3) throw std::bad_alloc();
            },
            [](NumberBatch&) { return Verdict::kContinue; });
        testing::SayOnStandardError("the pipeline returned;");
        std::exit(0);
      },
      ::testing::ExitedWithCode(kOutOfMemory), ::testing::HasSubstr("ERROR 203: \""));
}

TEST(OrderedPipelineTest, DefaultWorkersAreTheUsableCores) {
  EXPECT_GE(DefaultWorkerCount(), 1U);
  EXPECT_LE(DefaultWorkerCount(), std::max(1U, std::thread::hardware_concurrency()));
  EXPECT_EQ(PipelineSlots(1), 1U);
  EXPECT_GE(PipelineSlots(8), 16U);
}

}  // namespace
}  // namespace quillet
