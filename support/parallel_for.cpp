#include "support/parallel_for.h"

#include <thread>

#include "platform/cpu_cores.h"

namespace quillet {

std::size_t WorkerThreadLimit() {
  static const auto limit = static_cast<std::size_t>(platform::UsableCoreCount());
  return limit;
}

void ParallelFor(std::size_t begin, std::size_t end,
                 const std::function<void(std::size_t, std::size_t)>& part, std::size_t min_part) {
  if (end <= begin) return;
  const std::size_t size = end - begin;
  const std::size_t parts = std::max<std::size_t>(
      1, std::min(WorkerThreadLimit(), size / std::max<std::size_t>(1, min_part)));
  if (parts == 1) {
    part(begin, end);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (std::size_t i = 1; i < parts; ++i) {
    threads.emplace_back(part, begin + size * i / parts, begin + size * (i + 1) / parts);
  }
  part(begin, begin + size / parts);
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
  std::vector<std::thread> threads;
  threads.reserve(tasks.size() - 1);
  for (std::size_t i = 1; i < tasks.size(); ++i) threads.emplace_back(tasks[i]);
  tasks.front()();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace quillet
