// Each thread has a budget of threads that its parallel work may use: the
// usable cores for a thread that no parallel work started, a share of its
// starter's budget for a task of RunTogether, one for a part of
// ParallelFor. So work that is parallel inside parallel work (a large
// list's automaton, built while the other lists are built beside it) keeps
// to about one thread per core in all.
#include "support/parallel_for.h"

#include <thread>

#include "platform/cpu_cores.h"

namespace quillet {
namespace {

thread_local std::size_t thread_budget = 0;  // 0: not set, the usable cores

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
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (std::size_t i = 1; i < parts; ++i) {
    const std::size_t from = begin + size * i / parts;
    const std::size_t to = begin + size * (i + 1) / parts;
    threads.push_back(StartWithBudget(1, [&part, from, to] { part(from, to); }));
  }
  const std::size_t own = thread_budget;
  thread_budget = 1;
  part(begin, begin + size / parts);
  thread_budget = own;
  for (std::thread& thread : threads) thread.join();
}

std::size_t PartCount(std::size_t count, std::size_t min_part) {
  return std::max<std::size_t>(
      1, std::min(WorkerThreadLimit(), count / std::max<std::size_t>(1, min_part)));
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
