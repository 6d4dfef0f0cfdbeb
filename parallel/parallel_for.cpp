// Each thread has a budget of threads that its parallel work may use: the
// usable cores for a thread that no parallel work started, a share of its
// starter's budget for a task of RunTogether, one for a part of
// ParallelFor. So work that is parallel inside parallel work (a large
// list's automaton, built while the other lists are built beside it) keeps
// to about one thread per core in all.
#include "parallel/parallel_for.h"

#include <atomic>
#include <thread>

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

// Runs `task` on a new thread whose budget is `budget`.
template <typename Task>
std::thread StartWithBudget(std::size_t budget, Task task) {
  return std::thread([budget, task = std::move(task)] {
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
  std::atomic<std::size_t> next{0};
  const auto take_parts = [&] {
    for (std::size_t k = next.fetch_add(1); k < parts; k = next.fetch_add(1)) {
      part(begin + size * k / parts, begin + size * (k + 1) / parts);
    }
  };
  const std::size_t thread_count = std::min(parts, WorkerThreadLimit());
  std::vector<std::thread> threads;
  threads.reserve(thread_count - 1);
  for (std::size_t i = 1; i < thread_count; ++i) threads.push_back(StartWithBudget(1, take_parts));
  const std::size_t own = thread_budget;
  thread_budget = 1;
  take_parts();
  thread_budget = own;
  for (std::thread& thread : threads) thread.join();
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
  std::vector<std::thread> threads;
  threads.reserve(tasks.size() - 1);
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    threads.push_back(StartWithBudget(share, [&tasks, i] { tasks[i](); }));
  }
  const std::size_t own = thread_budget;
  thread_budget = share;
  tasks.front()();
  thread_budget = own;
  for (std::thread& thread : threads) thread.join();
}

}  // namespace quillet
