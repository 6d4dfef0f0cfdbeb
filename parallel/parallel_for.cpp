// Each thread has a budget of threads that its parallel work may use: the
// usable cores for a thread that no parallel work started, a share of its
// starter's budget for a task of RunTogether, one for a part of
// ParallelFor. So work that is parallel inside parallel work (a large
// list's automaton, built while the other lists are built beside it) keeps
// to about one thread per core in all.
//
// The threads are helpers (parallel/helper_threads.h): a part that fails
// with a run-time error ends its own thread, the others take no further
// part, and the error is taken once all have ended. A helper that cannot be
// started leaves its work to the calling thread.
#include "parallel/parallel_for.h"

#include <atomic>
#include <utility>

#include "parallel/helper_threads.h"
#include "platform/cpu_cores.h"

namespace quillet {
namespace {

thread_local std::size_t thread_budget = 0;  // 0: not set, the usable cores

// Parts of a parallel loop per thread that takes them.
constexpr std::size_t kPartsPerThread = 4;

std::size_t UsableCores() {
  static const auto cores = static_cast<std::size_t>(platform::UsableCoreCount());
  return cores;
}

// The calling thread's budget while an object lives.
class BudgetScope {
 public:
  explicit BudgetScope(std::size_t budget) : own_(thread_budget) { thread_budget = budget; }
  ~BudgetScope() { thread_budget = own_; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  const std::size_t own_;
};

// Starts `task` on a new helper whose budget is `budget`; false when the
// host refused the thread.
bool StartWithBudget(HelperGroup& helpers, std::size_t budget, std::function<void()> task) {
  return helpers.Start([budget, task = std::move(task)] {
    thread_budget = budget;
    task();
  });
}

}  // namespace

std::size_t WorkerThreadLimit() { return thread_budget != 0 ? thread_budget : UsableCores(); }

void ParallelFor(std::size_t begin, std::size_t end,
                 const std::function<void(std::size_t, std::size_t)>& part, std::size_t min_part) {
  if (end <= begin) return;
  const std::size_t size = end - begin;
  const std::size_t parts = PartCount(size, min_part);
  if (parts == 1) {
    part(begin, end);
    return;
  }
  // The parts are more than the threads, and each thread takes the next
  // part there is: a thread that the system sets aside for a while holds up
  // one part, not a whole share of the work.
  // Once a helper has failed, the program ends: no part is begun after it.
  // (The helpers go before what they use.)
  std::atomic<std::size_t> next{0};
  const std::size_t thread_count = std::min(parts, WorkerThreadLimit());
  HelperGroup helpers(thread_count - 1);
  const auto take_parts = [&] {
    for (std::size_t k = next.fetch_add(1); k < parts && !helpers.Failed(); k = next.fetch_add(1)) {
      part(begin + size * k / parts, begin + size * (k + 1) / parts);
    }
  };
  for (std::size_t i = 1; i < thread_count; ++i) {
    if (!StartWithBudget(helpers, 1, take_parts)) break;
  }
  {
    const BudgetScope budget(1);
    take_parts();
  }
  helpers.Finish();
}

std::size_t PartCount(std::size_t count, std::size_t min_part) {
  const std::size_t limit = WorkerThreadLimit();
  const std::size_t most = limit == 1 ? 1 : limit * kPartsPerThread;
  return std::max<std::size_t>(1, std::min(most, count / std::max<std::size_t>(1, min_part)));
}

void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& part) {
  ParallelFor(
      0, parts,
      [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) part(k, count * k / parts, count * (k + 1) / parts);
      },
      1);
}

void RunTogether(const std::vector<std::function<void()>>& tasks) {
  if (tasks.empty()) return;
  const std::size_t share = std::max<std::size_t>(1, WorkerThreadLimit() / tasks.size());
  HelperGroup helpers(tasks.size() - 1);
  // A task whose thread the host refused runs here, after the first.
  std::vector<bool> here(tasks.size(), false);
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    here[i] = !StartWithBudget(helpers, share, [&tasks, i] { tasks[i](); });
  }
  {
    const BudgetScope budget(share);
    tasks.front()();
    for (std::size_t i = 1; i < tasks.size() && !helpers.Failed(); ++i) {
      if (here[i]) tasks[i]();
    }
  }
  helpers.Finish();
}

}  // namespace quillet
