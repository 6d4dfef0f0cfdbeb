// A pipeline of workers whose results are written in the order of their
// input.
//
// One producer fills batches, one after another; N workers each take the
// next batch there is and work on it, side by side; one writer receives the
// batches strictly in the order in which they were produced. The batches are
// a fixed pool of objects that go round (produced, worked on, written, made
// again), so the memory in flight is a few batches per worker whatever the
// input's size.
//
// Threads: the writer runs in the calling thread; the producer and each
// worker run in a thread of their own. With one worker nothing runs
// elsewhere: the calling thread produces, works on and writes each batch in
// turn, and no thread is started; so it is too when the host refuses to
// start the threads, and a worker that cannot be started leaves its share
// to the others. The producer and the workers are helper threads
// (parallel/helper_threads.h): a run-time error of theirs is handed over to
// the calling thread, and stops the pipeline as the writer's kStop does,
// the batch being written finished and none after it; the caller takes the
// error (TakeHandedOverError) once RunPipeline has returned, when no helper
// is at work any more (a helper that faulted waits for the process's end
// and is not joined; one still at work kErrorGrace after the error is not
// waited for: the program ends with the error in RunPipeline).
//
// Stopping: the writer decides. When it answers kStop for a batch (because
// the user stopped the run or writing failed), it receives no further batch,
// the producer is asked for no further one, and the workers see the stop
// through PipelineStop and are expected to leave a batch they are working on
// early; RunOrderedPipeline returns once all of them have ended. While the
// writer waits for the next batch, it is called at `Idle` now and then, so
// that it can keep a progress line and the keyboard alive, and stop there too.
#ifndef QUILLET_PARALLEL_ORDERED_PIPELINE_H_
#define QUILLET_PARALLEL_ORDERED_PIPELINE_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillet {

// What the writer says after a batch or while it waits.
enum class Verdict { kContinue, kStop };

// How a pipeline ended: every batch written, or stopped by the writer.
enum class PipelineEnd { kCompleted, kStopped };

// Whether the writer has stopped the pipeline; the producer and the workers
// ask it to leave long work early.
class PipelineStop {
 public:
  bool Requested() const { return requested_.load(std::memory_order_acquire); }
  void Request() { requested_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> requested_{false};
};

// The stages over batch slots 0 .. slots - 1: the batch objects themselves
// are the caller's (RunOrderedPipeline below keeps them).
struct PipelineStages {
  // Fills the batch in `slot` with the next part of the input; false at the
  // end of the input (the slot's content is then not used).
  std::function<bool(std::size_t slot)> produce;
  // Works on the batch in `slot`, on worker `worker` (0 .. workers - 1), so
  // that each worker may keep state of its own.
  std::function<void(std::size_t worker, std::size_t slot)> work;
  // Writes the batch in `slot`; kStop ends the pipeline after it.
  std::function<Verdict(std::size_t slot)> write;
  // Called in the writer's thread every `idle_interval` that it waits for a
  // batch; may be empty.
  std::function<Verdict()> idle;
  std::chrono::milliseconds idle_interval{50};
};

// The number of workers when the user gives none: the cores that the
// process may use.
std::size_t DefaultWorkerCount();

// The batches in flight for `workers` workers: a few per worker.
std::size_t PipelineSlots(std::size_t workers);

// How many of `wanted` workers (at least 1) the memory the process may
// still use takes, for batches of about `batch_bytes` of input each: every
// thread's stack and allocator arena against the address space it may
// map, the batches in flight (each with its results, four times its input)
// against the memory it may fill, an eighth of both kept in reserve. One
// worker runs in the calling thread and needs no thread of its own.
std::size_t WorkersThatFit(std::size_t wanted, std::uint64_t batch_bytes);

// Runs the stages with `workers` workers (0 counts as 1) over
// PipelineSlots(workers) slots; `stop` is requested when the writer stops.
PipelineEnd RunPipeline(std::size_t workers, const PipelineStages& stages, PipelineStop& stop);

// The same over a pool of Batch objects, default-constructed once and
// reused: `produce` gets a batch that may hold an earlier batch's content.
//   bool produce(Batch&, const PipelineStop&),
//   void work(std::size_t worker, Batch&, const PipelineStop&),
//   Verdict write(Batch&), Verdict idle().
template <typename Batch, typename Produce, typename Work, typename Write>
PipelineEnd RunOrderedPipeline(std::size_t workers, Produce produce, Work work, Write write,
                               std::function<Verdict()> idle = {}) {
  PipelineStop stop;
  std::vector<Batch> batches(PipelineSlots(workers));
  PipelineStages stages;
  stages.produce = [&](std::size_t slot) { return produce(batches[slot], stop); };
  stages.work = [&](std::size_t worker, std::size_t slot) { work(worker, batches[slot], stop); };
  stages.write = [&](std::size_t slot) { return write(batches[slot]); };
  stages.idle = std::move(idle);
  return RunPipeline(workers, stages, stop);
}

}  // namespace quillet

#endif  // QUILLET_PARALLEL_ORDERED_PIPELINE_H_
