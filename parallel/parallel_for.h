// Splitting a large piece of work over the cores the process may use.
//
// The caller's thread takes a part of the work itself and returns when
// every part is done. The parts must not touch each other's data. The
// other threads are helpers (parallel/helper_threads.h): a thread that the
// host refuses to start leaves its work to the calling thread, and a
// run-time error of a part on a helper is taken once every thread has
// ended, in the main flow as if it had happened there.
#ifndef QUILLET_PARALLEL_PARALLEL_FOR_H_
#define QUILLET_PARALLEL_PARALLEL_FOR_H_

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

namespace quillet {

// How many threads a parallel piece of work started on the calling thread
// uses at most: the cores the process may use, or the share of them that
// the parallel work running this thread left to it.
std::size_t WorkerThreadLimit();

// Calls part(from, to) for consecutive parts of [begin, end) that cover it,
// no part smaller than `min_part` (the whole range in the calling thread
// when it is no larger), on up to WorkerThreadLimit() threads, the calling
// one among them, each taking the next part there is.
void ParallelFor(std::size_t begin, std::size_t end,
                 const std::function<void(std::size_t, std::size_t)>& part,
                 std::size_t min_part = std::size_t{1} << 15);

// How many parts of at least `min_part` items `count` items make: one at
// least, a few per thread at most.
std::size_t PartCount(std::size_t count, std::size_t min_part);

// Calls part(k, from, to) for k = 0 .. parts - 1, [from, to) being the k-th
// of `parts` shares of [0, count) in order, as ParallelFor calls its parts.
void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& part);

// Runs every task, each on a thread of its own but the first, which runs
// in the calling thread; each has an equal share of the calling thread's
// budget of threads for parallel work of its own.
void RunTogether(const std::vector<std::function<void()>>& tasks);

// std::sort, with the parts sorted by several threads and then merged.
template <typename Iterator, typename Less>
void ParallelSort(Iterator first, Iterator last, Less less, std::size_t min_part = 1 << 15) {
  const auto size = static_cast<std::size_t>(std::distance(first, last));
  const std::size_t parts =
      std::min(WorkerThreadLimit(), size / std::max<std::size_t>(1, min_part));
  if (parts < 2) {
    std::sort(first, last, less);
    return;
  }
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t i = 0; i <= parts; ++i) bounds[i] = size * i / parts;
  ParallelFor(
      0, parts,
      [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          std::sort(first + static_cast<std::ptrdiff_t>(bounds[i]),
                    first + static_cast<std::ptrdiff_t>(bounds[i + 1]), less);
        }
      },
      1);
  // Neighbouring sorted parts merged pairwise, round by round.
  for (std::size_t width = 1; width < parts; width *= 2) {
    const std::size_t merges = (parts + 2 * width - 1) / (2 * width);
    ParallelFor(
        0, merges,
        [&](std::size_t from, std::size_t to) {
          for (std::size_t m = from; m < to; ++m) {
            const std::size_t low = m * 2 * width;
            const std::size_t mid = std::min(parts, low + width);
            const std::size_t high = std::min(parts, low + 2 * width);
            if (mid >= high) continue;
            std::inplace_merge(first + static_cast<std::ptrdiff_t>(bounds[low]),
                               first + static_cast<std::ptrdiff_t>(bounds[mid]),
                               first + static_cast<std::ptrdiff_t>(bounds[high]), less);
          }
        },
        1);
  }
}

}  // namespace quillet

#endif  // QUILLET_PARALLEL_PARALLEL_FOR_H_
