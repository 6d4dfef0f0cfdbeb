// The entries are sorted by the keys of bytes 0 to 15 (and the length where
// a text ends within them); the texts that agree in all of those bytes and
// go on beyond them then stand together, and each such run is sorted again
// by the keys of its next 16 bytes, and so on. Texts that share a long
// beginning (a rule text around a number, say) thus cost a few sorts by
// keys, never a comparison of the texts themselves; only a short run is
// sorted by comparing what is left of its texts.
#include "engine/text_sort.h"

#include <algorithm>

#include "parallel/parallel_for.h"

namespace quillet {
namespace {

// Runs of texts that share their first bytes up to this size are sorted by
// comparing the texts.
constexpr std::size_t kShortRun = 16;

}  // namespace

void SortByKeys(std::vector<SortEntry>& order, const AddedTexts& texts) {
  const auto text_of = [&texts](const SortEntry& e) {
    return texts[static_cast<std::size_t>(e.added)];
  };
  struct Run {
    std::size_t begin;
    std::size_t end;
    std::size_t offset;  // the texts of the run agree in bytes 0 .. offset - 1
  };
  std::vector<Run> runs = {Run{0, order.size(), 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto last = order.begin() + static_cast<std::ptrdiff_t>(run.end);
    if (run.offset > 0) {
      // A few texts are compared whole; a run of one text repeated (a long
      // line given many times) is sorted already.
      const auto rest = [&](const SortEntry& e) { return text_of(e).substr(run.offset); };
      if (run.end - run.begin <= kShortRun) {
        std::sort(first, last,
                  [&](const SortEntry& a, const SortEntry& b) { return rest(a) < rest(b); });
        continue;
      }
      if (std::all_of(first + 1, last,
                      [&](const SortEntry& e) { return rest(e) == rest(*first); })) {
        continue;
      }
      ParallelFor(run.begin, run.end, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          const std::string_view text = text_of(order[i]);
          order[i].key = SortKey(text, run.offset);
          order[i].key2 = SortKey(text, run.offset + 8);
        }
      });
    }
    // Lengths beyond the keys count as one: those texts go on to the next
    // run.
    const std::size_t beyond = run.offset + 17;
    const auto clamped = [beyond](const SortEntry& e) {
      return std::min<std::size_t>(e.length, beyond);
    };
    ParallelSort(first, last, [&](const SortEntry& a, const SortEntry& b) {
      if (a.key != b.key) return a.key < b.key;
      if (a.key2 != b.key2) return a.key2 < b.key2;
      return clamped(a) < clamped(b);
    });
    for (std::size_t i = run.begin; i < run.end;) {
      std::size_t j = i + 1;
      if (clamped(order[i]) == beyond) {
        while (j < run.end && order[j].key == order[i].key && order[j].key2 == order[i].key2 &&
               clamped(order[j]) == beyond) {
          ++j;
        }
        if (j - i > 1) runs.push_back(Run{i, j, run.offset + 16});
      }
      i = j;
    }
  }
}

}  // namespace quillet
