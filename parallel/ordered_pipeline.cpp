// The slots go round through three places, each guarded by one lock: the
// free slots, which the producer fills; the queue of produced slots in
// input order, which the workers take from; and the ring of slots in
// flight, indexed by their sequence number, where the writer waits for the
// next one to be finished. At most PipelineSlots slots are in flight, so
// the ring needs no more places than there are slots. Batches are large,
// so that one lock and a few wake-ups per batch cost nothing that counts.
#include "parallel/ordered_pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "ending/run_time_errors.h"
#include "platform/cpu_cores.h"
#include "platform/memory.h"

namespace quillet {
namespace {

// Batches in flight per worker, and for the producer and the writer.
constexpr std::size_t kSlotsPerWorker = 2;
constexpr std::size_t kSpareSlots = 2;
// What a batch in flight holds for a byte of its input: the input, its
// output, its console text and records, and what the allocator keeps of
// them between two batches (measured: about three; one more for the file
// cache that the output fills).
constexpr std::uint64_t kSlotBytesPerInputByte = 4;

class Pipeline {
 public:
  Pipeline(std::size_t workers, const PipelineStages& stages, PipelineStop& stop)
      : workers_(workers),
        stages_(stages),
        stop_(stop),
        slots_(PipelineSlots(workers)),
        ring_(slots_, kNone),
        finished_(slots_, false),
        threads_(workers + 1) {
    for (std::size_t slot = 0; slot < slots_; ++slot) free_.push_back(slot);
  }

  // Runs the stages on threads; nothing when the host could not start a
  // worker and the producer (no room for another thread's stack), and then
  // the stages have not begun.
  std::optional<PipelineEnd> Run() {
    // A worker that cannot be started leaves its share to those that were.
    for (std::size_t worker = 0; worker < workers_; ++worker) {
      if (!Start([this, worker] { Work(worker); })) break;
    }
    if (started_ == 0 || !Start([this] { Produce(); })) {
      EndThreads();
      return std::nullopt;
    }
    const PipelineEnd end = Write();
    EndThreads();
    return end;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // How often the writer and the end look whether a helper has handed over
  // an error, which wakes no one.
  static constexpr std::chrono::milliseconds kErrorLook{10};

  struct Helper {
    std::thread thread;
    bool done = false;  // under the lock
    std::atomic<bool> parked{false};
  };

  void Produce() {
    for (;;) {
      std::size_t slot = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || !free_.empty(); });
        if (ending_) break;
        slot = free_.front();
        free_.pop_front();
      }
      const bool more = !stop_.Requested() && stages_.produce(slot);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!more) {
          free_.push_back(slot);
          produced_all_ = true;
        } else {
          ring_[produced_ % slots_] = slot;
          ++produced_;
          queue_.push_back(slot);
        }
      }
      changed_.notify_all();
      if (!more) break;
    }
  }

  void Work(std::size_t worker) {
    for (;;) {
      std::size_t slot = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || produced_all_ || !queue_.empty(); });
        if (ending_ || queue_.empty()) break;
        slot = queue_.front();
        queue_.pop_front();
      }
      if (!stop_.Requested()) stages_.work(worker, slot);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_[slot] = true;
      }
      changed_.notify_all();
    }
  }

  // The calling thread: each batch in turn, as soon as it is finished.
  PipelineEnd Write() {
    for (std::size_t next = 0;; ++next) {
      std::size_t slot = kNone;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [&] {
          const std::size_t at = ring_[next % slots_];
          return (next < produced_ && at != kNone && finished_[at]) ||
                 (produced_all_ && next == produced_);
        };
        auto idle_due = std::chrono::steady_clock::now() + stages_.idle_interval;
        while (!ready()) {
          if (HelperErrorHandedOver()) return Stopped();
          if (changed_.wait_for(lock, std::min(kErrorLook, stages_.idle_interval), ready)) break;
          if (!stages_.idle || std::chrono::steady_clock::now() < idle_due) continue;
          lock.unlock();
          if (stages_.idle() == Verdict::kStop) return Stopped();
          lock.lock();
          idle_due = std::chrono::steady_clock::now() + stages_.idle_interval;
        }
        // Nothing is written once a helper has failed.
        if (HelperErrorHandedOver()) return Stopped();
        if (next == produced_) return PipelineEnd::kCompleted;
        slot = ring_[next % slots_];
      }
      const Verdict verdict = stages_.write(slot);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        ring_[next % slots_] = kNone;
        finished_[slot] = false;
        free_.push_back(slot);
      }
      changed_.notify_all();
      if (verdict == Verdict::kStop) return Stopped();
    }
  }

  // Starts `body` on a helper thread of its own; false when the host cannot
  // start one. The host's refusal comes as an exception from std::thread,
  // taken here, where it is no fault of the program.
  template <typename Body>
  bool Start(Body body) {
    Helper& helper = threads_[started_];
    try {
      helper.thread = std::thread([this, &helper, body] {
        const HelperThreadScope scope(&helper.parked);
        body();
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          helper.done = true;
        }
        changed_.notify_all();
      });
    } catch (const std::system_error&) {
      return false;
    }
    ++started_;
    return true;
  }

  // Whatever is still on its way is dropped: everyone is woken to end. A
  // helper that waits after a run-time error never ends: it is let go.
  void EndThreads() {
    std::unique_lock<std::mutex> lock(mutex_);
    ending_ = true;
    changed_.notify_all();
    for (std::size_t i = 0; i < started_; ++i) {
      Helper& helper = threads_[i];
      const auto ended = [&helper] { return helper.done || helper.parked.load(); };
      while (!changed_.wait_for(lock, kErrorLook, ended)) {
      }
      if (helper.done) {
        lock.unlock();
        helper.thread.join();
        lock.lock();
      } else {
        helper.thread.detach();
      }
    }
  }

  PipelineEnd Stopped() {
    stop_.Request();
    changed_.notify_all();
    return PipelineEnd::kStopped;
  }

  const std::size_t workers_;
  const PipelineStages& stages_;
  PipelineStop& stop_;
  const std::size_t slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::size_t> free_;
  std::deque<std::size_t> queue_;  // produced, not yet taken by a worker
  std::vector<std::size_t> ring_;  // the slot of sequence number n at n % slots_
  std::vector<bool> finished_;     // by slot
  std::vector<Helper> threads_;    // the workers, then the producer
  std::size_t started_ = 0;
  std::size_t produced_ = 0;
  bool produced_all_ = false;
  bool ending_ = false;
};

// One worker: the calling thread does everything, one batch at a time.
PipelineEnd RunSerially(const PipelineStages& stages, PipelineStop& stop) {
  while (stages.produce(0)) {
    stages.work(0, 0);
    if (stages.write(0) == Verdict::kStop) {
      stop.Request();
      return PipelineEnd::kStopped;
    }
  }
  return PipelineEnd::kCompleted;
}

}  // namespace

std::size_t DefaultWorkerCount() { return static_cast<std::size_t>(platform::UsableCoreCount()); }

std::size_t PipelineSlots(std::size_t workers) {
  return workers <= 1 ? 1 : workers * kSlotsPerWorker + kSpareSlots;
}

std::size_t WorkersThatFit(std::size_t wanted, std::uint64_t batch_bytes) {
  if (wanted <= 1) return 1;
  const platform::MemoryRoom room = platform::ReadMemoryRoom();
  const auto usable = [](std::uint64_t figure) {
    return figure == platform::kNoMemoryLimit ? figure : figure - figure / 8;
  };
  const std::uint64_t address_space = usable(room.address_space);
  const std::uint64_t resident = usable(room.resident);
  const std::uint64_t per_thread = platform::ThreadAddressSpace();
  for (std::size_t workers = wanted; workers > 1; --workers) {
    const std::uint64_t batches = PipelineSlots(workers) * kSlotBytesPerInputByte * batch_bytes;
    // The workers and the producer are threads of their own.
    const std::uint64_t threads = (workers + 1) * per_thread;
    if (batches <= resident && batches <= address_space && threads <= address_space - batches) {
      return workers;
    }
  }
  return 1;
}

PipelineEnd RunPipeline(std::size_t workers, const PipelineStages& stages, PipelineStop& stop) {
  if (workers <= 1) return RunSerially(stages, stop);
  if (const std::optional<PipelineEnd> end = Pipeline(workers, stages, stop).Run()) return *end;
  return RunSerially(stages, stop);
}

}  // namespace quillet
