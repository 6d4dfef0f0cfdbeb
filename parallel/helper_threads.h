// The one way the program starts threads beside its main flow.
//
// A HelperGroup starts the helper threads of one piece of work and ends
// them, by one rule for every piece of parallel work:
// - Each helper runs in a HelperThreadScope (ending/run_time_errors.h), and
//   its top catches everything and hands it over (HandOverCaughtError): a
//   run-time error of a helper (memory exhausted, an exception) unwinds the
//   helper, releasing every lock it held, and marks the group as failed,
//   so that the others may leave their work.
// - A start that the host refuses (no room for another thread,
//   platform/threads.h) is no failure: Start answers false, and the caller
//   does that work itself, in its own thread.
// - Wait ends the group: it waits until every helper has ended and joins
//   it. A helper that a fault parked (the one failure that cannot unwind)
//   never ends; it is let go. In the main flow the wait is bounded once a
//   helper has handed over an error: kErrorGrace later the program ends
//   with the error there, even while a helper is still at work, since
//   nothing that helper uses may go away before it ends.
// - Finish is Wait, then, when a helper of the group failed (or faulted),
//   the handed-over error taken (TakeHandedOverError): the main flow ends
//   the program with it, a helper unwinds and so fails its own group in
//   turn. Work that ran beside the group and did not fail returns as usual,
//   whole.
#ifndef QUILLET_PARALLEL_HELPER_THREADS_H_
#define QUILLET_PARALLEL_HELPER_THREADS_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quillet {

class HelperGroup {
 public:
  // How long the main flow waits for the helpers still at work once a
  // helper has handed over an error.
  static constexpr std::chrono::milliseconds kErrorGrace{2000};

  // A group of at most `most` helpers.
  explicit HelperGroup(std::size_t most);
  // Waits for the helpers as Wait does, without a bound and without taking
  // an error: a group left while its starter unwinds.
  ~HelperGroup();
  HelperGroup(const HelperGroup&) = delete;
  HelperGroup& operator=(const HelperGroup&) = delete;

  // Starts `body` on a new helper thread. False when the host refuses to
  // start one or the group has started `most` already: `body` has not run.
  bool Start(std::function<void()> body);
  // How many helpers the group has started.
  std::size_t Started() const { return started_; }
  // Whether one of them has ended with a run-time error.
  bool Failed() const { return failed_.load(std::memory_order_acquire); }

  // Once all are started (a group ends once).
  void Wait();
  void Finish();

 private:
  struct Helper {
    std::thread thread;
    std::atomic<bool> ended{false};
    std::atomic<bool> parked{false};
  };

  // Waits until each helper has ended or parked, the main flow at most
  // kErrorGrace after an error when `bounded`; joins the ended. True when
  // one of them parked.
  bool WaitForAll(bool bounded);
  // Joins the helpers that have ended and lets the others go.
  void LetGo();
  // In the main flow: every group that this thread runs (this one and
  // those it runs inside) lets go of its helpers, and the program ends
  // with the handed-over error.
  [[noreturn]] static void EndWithTheError();

  const std::size_t most_;
  std::unique_ptr<Helper[]> helpers_;
  std::size_t started_ = 0;
  std::atomic<bool> failed_{false};
  bool parked_ = false;
  HelperGroup* const outer_;  // the group whose work made this one, on this thread
  std::mutex mutex_;
  std::condition_variable ended_;
};

}  // namespace quillet

#endif  // QUILLET_PARALLEL_HELPER_THREADS_H_
