// A helper tells that it has ended under the group's lock, so that the
// waiter wakes at once; a parked helper can tell nothing (it parked inside
// a signal handler), so the waiter also looks now and then. The helpers'
// threads are joined only once they have ended, which they do right after
// telling it.
//
// Groups may run inside each other's work (a task of RunTogether runs a
// parallel loop): the main flow that takes an error from one group first
// waits, kErrorGrace at most, for the helpers of every other group, which a
// count of the helpers at work across all groups tells, and then lets go
// of the threads of the groups it is inside, which it alone may touch.
#include "parallel/helper_threads.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "ending/run_time_errors.h"
#include "platform/threads.h"

namespace quillet {
namespace {

// How often a waiter looks for a parked helper and for a handed-over error.
constexpr std::chrono::milliseconds kLook{10};

// The helpers of every group that have started and have neither ended nor
// been let go after parking.
std::atomic<int> helpers_at_work{0};

// The innermost group that the calling thread runs; groups live on their
// thread's stack, so each goes before the one it was made inside.
thread_local HelperGroup* innermost_group = nullptr;

// In the main flow, before it ends the program with an error: no helper of
// another group is at work any more, or kErrorGrace has gone by.
void WaitForTheOtherHelpers() {
  const auto give_up = std::chrono::steady_clock::now() + HelperGroup::kErrorGrace;
  while (helpers_at_work.load() > 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(kLook);
  }
}

}  // namespace

HelperGroup::HelperGroup(std::size_t most)
    : most_(most), helpers_(std::make_unique<Helper[]>(most)), outer_(innermost_group) {
  innermost_group = this;
}

HelperGroup::~HelperGroup() {
  WaitForAll(false);
  innermost_group = outer_;
}

bool HelperGroup::Start(std::function<void()> body) {
  if (started_ == most_) return false;
  Helper& helper = helpers_[started_];
  // Counted before the thread runs, which may end at once.
  ++helpers_at_work;
  bool started = false;
  try {
    started = platform::StartThread(helper.thread, [this, &helper, body = std::move(body)] {
      {
        const HelperThreadScope scope(&helper.parked);
        try {
          body();
        } catch (...) {
          HandOverCaughtError();
          failed_.store(true, std::memory_order_release);
        }
      }
      const std::lock_guard<std::mutex> lock(mutex_);
      --helpers_at_work;
      helper.ended.store(true);
      ended_.notify_all();
    });
  } catch (...) {
    // Memory for the thread ran out on a helper: that helper unwinds.
    --helpers_at_work;
    throw;
  }
  if (started) {
    ++started_;
  } else {
    --helpers_at_work;
  }
  return started;
}

void HelperGroup::Wait() { parked_ = WaitForAll(!OnHelperThread()) || parked_; }

void HelperGroup::Finish() {
  Wait();
  if (!Failed() && !parked_) return;
  if (OnHelperThread()) TakeHandedOverError();
  WaitForTheOtherHelpers();
  EndWithTheError();
}

void HelperGroup::EndWithTheError() {
  for (HelperGroup* group = innermost_group; group != nullptr; group = group->outer_) {
    group->LetGo();
  }
  TakeHandedOverError();
  // Only ever called with an error handed over.
  std::abort();
}

void HelperGroup::LetGo() {
  for (std::size_t i = 0; i < started_; ++i) {
    Helper& helper = helpers_[i];
    if (!helper.thread.joinable()) continue;
    if (helper.ended.load()) {
      helper.thread.join();
    } else {
      helper.thread.detach();
    }
  }
}

bool HelperGroup::WaitForAll(bool bounded) {
  std::optional<std::chrono::steady_clock::time_point> give_up;
  std::unique_lock<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < started_; ++i) {
    const Helper& helper = helpers_[i];
    while (!helper.ended.load() && !helper.parked.load()) {
      if (bounded && !give_up && HelperErrorHandedOver()) {
        give_up = std::chrono::steady_clock::now() + kErrorGrace;
      }
      if (give_up && std::chrono::steady_clock::now() >= *give_up) {
        // The helper still at work keeps all it uses: the program ends here.
        lock.unlock();
        EndWithTheError();
      }
      ended_.wait_for(lock, kLook);
    }
  }
  lock.unlock();
  bool parked = false;
  for (std::size_t i = 0; i < started_; ++i) {
    Helper& helper = helpers_[i];
    if (!helper.thread.joinable()) continue;
    if (helper.ended.load()) {
      helper.thread.join();
    } else {
      helper.thread.detach();
      --helpers_at_work;
      parked = true;
    }
  }
  return parked;
}

}  // namespace quillet
