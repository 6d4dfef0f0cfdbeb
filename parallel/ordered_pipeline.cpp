// The slots go round through three places, each guarded by one lock: the
// free slots, which the producer fills; the queue of produced slots in
// input order, which the workers take from; and the ring of slots in
// flight, indexed by their sequence number, where the writer waits for the
// next one to be finished. At most PipelineSlots slots are in flight, so
// the ring needs no more places than there are slots, and each queue
// needs room for every slot at most: all three are made before the
// threads start, and nothing under the lock allocates, so that no thread
// can fail while it holds the lock and leave the others waiting for it.
// Batches are large, so that one lock and a few wake-ups per batch cost
// nothing that counts.
#include "parallel/ordered_pipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "ending/run_time_errors.h"
#include "parallel/helper_threads.h"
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

// A first-in first-out queue of slot numbers with room for `capacity` of
// them, made at once; never more than that are put in.
class SlotQueue {
 public:
  explicit SlotQueue(std::size_t capacity) : slots_(capacity) {}

  bool Empty() const { return count_ == 0; }
  void Push(std::size_t slot) {
    slots_[(head_ + count_) % slots_.size()] = slot;
    ++count_;
  }
  std::size_t Pop() {
    const std::size_t slot = slots_[head_];
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return slot;
  }

 private:
  std::vector<std::size_t> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class Pipeline {
 public:
  Pipeline(std::size_t workers, const PipelineStages& stages, PipelineStop& stop)
      : workers_(workers),
        stages_(stages),
        stop_(stop),
        slots_(PipelineSlots(workers)),
        free_(slots_),
        queue_(slots_),
        ring_(slots_, kNone),
        finished_(slots_, false),
        helpers_(workers + 1) {
    for (std::size_t slot = 0; slot < slots_; ++slot) free_.Push(slot);
  }

  // Runs the stages on threads; nothing when the host could not start a
  // worker and the producer (no room for another thread), and then the
  // stages have not begun.
  std::optional<PipelineEnd> Run() {
    // A worker that cannot be started leaves its share to those that were.
    // The producer starts last: once it runs, batches are taken from the
    // input, and only the threads can finish them.
    for (std::size_t worker = 0; worker < workers_; ++worker) {
      if (!helpers_.Start([this, worker] { Work(worker); })) break;
    }
    if (helpers_.Started() == 0 || !helpers_.Start([this] { Produce(); })) {
      EndThreads();
      return std::nullopt;
    }
    const PipelineEnd end = Write();
    EndThreads();
    return end;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // How often the writer looks whether a helper has handed over an error,
  // which wakes no one.
  static constexpr std::chrono::milliseconds kErrorLook{10};

  void Produce() {
    for (;;) {
      std::size_t slot = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || !free_.Empty(); });
        if (ending_) break;
        slot = free_.Pop();
      }
      const bool more = !stop_.Requested() && stages_.produce(slot);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!more) {
          free_.Push(slot);
          produced_all_ = true;
        } else {
          ring_[produced_ % slots_] = slot;
          ++produced_;
          queue_.Push(slot);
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
        changed_.wait(lock, [this] { return ending_ || produced_all_ || !queue_.Empty(); });
        if (ending_ || queue_.Empty()) break;
        slot = queue_.Pop();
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
        free_.Push(slot);
      }
      changed_.notify_all();
      if (verdict == Verdict::kStop) return Stopped();
    }
  }

  // Whatever is still on its way is dropped: everyone is woken to end.
  // After a helper's error the wait is bounded (HelperGroup::Wait).
  void EndThreads() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    helpers_.Wait();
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
  SlotQueue free_;
  SlotQueue queue_;                // produced, not yet taken by a worker
  std::vector<std::size_t> ring_;  // the slot of sequence number n at n % slots_
  std::vector<bool> finished_;     // by slot
  std::size_t produced_ = 0;
  bool produced_all_ = false;
  bool ending_ = false;
  // The workers, then the producer; their threads end before the rest goes.
  HelperGroup helpers_;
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
