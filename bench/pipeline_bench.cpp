// Filtering the corpus messages through the ordered pipeline with 1, 2, 4,
// 8 and all usable cores as workers, with the sample rule set and with
// 10,000 and 100,000 plausible entries added to every list.
//
// The messages are those of the corpus (or of the file named by
// $QUILLET_BENCH_MESSAGES), cut at form-feed lines, repeated 8 times so
// that a run lasts long enough to share out. The producer hands out batches
// of messages; a worker copies each message of its batch into a list of its
// own and filters it in place with its own scan state; the writer counts
// the surviving lines. Removal lines are not formatted: the passes
// still write them to the one console writer. The figure to watch is how
// messages per second grow with the workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/plausible_lists.h"
#include "engine/filter_engine.h"
#include "lists/line_list.h"
#include "parallel/ordered_pipeline.h"
#include "storage/text_file.h"

namespace quillet {
namespace {

constexpr int kRepeats = 8;
constexpr std::size_t kMessagesPerBatch = 256;

const std::vector<LineListVar>& Messages() {
  static const std::vector<LineListVar> messages = [] {
    std::vector<LineListVar> result;
    const char* given = std::getenv("QUILLET_BENCH_MESSAGES");
    const std::string path =
        given != nullptr ? given : std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru.txt";
    LineListVar input;
    if (ReadLines(path, input) != 0 || input == nullptr) return result;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
      for (std::int32_t i = 1; i <= input->Count(); ++i) {
        const std::string_view line = input->GetLine(i);
        if (result.empty() || (!line.empty() && line.front() == '\f')) {
          result.emplace_back();
          NewList(result.back());
        }
        result.back()->AddLine(line);
      }
    }
    return result;
  }();
  return messages;
}

// The sample rule set, with `extra` plausible entries added to each list
// (bench/plausible_lists.h).
void SetUpEngine(FilterEngine& engine, int extra) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quillet-pipeline-bench-" + std::to_string(extra) +
                                                "-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  for (const char* name :
       {"filter.dat", "filter2.dat", "filter31.dat", "filter32.dat", "names.dat", "skipdel.dat"}) {
    std::filesystem::copy_file(std::filesystem::path(QUILLET_EXAMPLES_DIR) / name, dir / name);
  }
  bench::PlausibleListMaker maker(
      7, bench::FileText(std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru.txt"));
  if (!bench::AppendLists(maker.Make(static_cast<std::size_t>(extra)), dir.string())) {
    std::abort();
  }
  InitEngine(engine, dir.string(), {}, nullptr, (dir / "jestsift").string());
  LoadAllRules(engine);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A batch names its messages; the worker that takes it makes their lists,
// as a worker makes its own lists from a batch of input text.
struct Batch {
  std::size_t first = 0;
  std::size_t count = 0;
  std::vector<LineListVar> messages;
};

void BM_FilterPipeline(benchmark::State& state) {
  const std::vector<LineListVar>& messages = Messages();
  if (messages.empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  const auto workers = static_cast<std::size_t>(state.range(0));
  FilterEngine engine;
  SetUpEngine(engine, static_cast<int>(state.range(1)));
  SetLimits(engine, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags & ~kLogDeletions);
  std::vector<FirstOccurrences> scans(std::max<std::size_t>(1, workers));
  std::int64_t kept = 0;
  for (auto _ : state) {
    std::size_t next = 0;
    const PipelineEnd end = RunOrderedPipeline<Batch>(
        workers,
        [&](Batch& batch, const PipelineStop&) {
          batch.first = next;
          batch.count = std::min(kMessagesPerBatch, messages.size() - next);
          next += batch.count;
          return batch.count > 0;
        },
        [&](std::size_t worker, Batch& batch, const PipelineStop&) {
          batch.messages.resize(batch.count);
          for (std::size_t i = 0; i < batch.count; ++i) {
            LineListVar& message = batch.messages[i];
            CopyList(messages[batch.first + i].get(), message);
            (void)ProcessMessage(std::as_const(engine), scans[worker], *message, InPlace::kYes);
          }
        },
        [&](Batch& batch) {
          for (const LineListVar& message : batch.messages) kept += message->Count();
          return Verdict::kContinue;
        });
    if (end != PipelineEnd::kCompleted) state.SkipWithError("the pipeline stopped");
  }
  benchmark::DoNotOptimize(kept);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
  state.SetLabel("items = messages");
}

void Workers(benchmark::internal::Benchmark* bench) {
  std::vector<std::int64_t> counts = {1, 2, 4, 8};
  const auto all = static_cast<std::int64_t>(DefaultWorkerCount());
  if (all > 8) counts.push_back(all);
  for (const std::int64_t extra : {0, 10000, 100000}) {
    for (const std::int64_t workers : counts) bench->Args({workers, extra});
  }
}
BENCHMARK(BM_FilterPipeline)
    ->Apply(Workers)
    ->ArgNames({"workers", "extra"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();
