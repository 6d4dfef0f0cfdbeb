// The filter engine over real messages, with the sample rule set alone and
// with 10,000 and 100,000 plausible entries added to every list.
//
// The messages are those of the corpus (or of the file named by
// $QUILLET_BENCH_MESSAGES), cut at form-feed lines as the batch loop cuts its
// input; a second set takes the same messages with their control lines, and
// two more the same messages in UTF-8 and in KOI8-R, which the engine
// filters through the cp866 form of their lines; the plain messages are
// filtered with the content guards too. Every list of the engine
// (line rules, whole-message rules, hard header and hard footer rules, names, skip entries) gets
// the sample entries, then the number of plausible ones under test (bench/plausible_lists.h).
// Each message is copied and filtered as the program filters it, removal lines formatted and
// written to a sink that drops them. The figure to watch is messages per second as the lists grow:
// the engine's cost per line must not follow the number of entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/plausible_lists.h"
#include "console_seam/console_writer.h"
#include "engine/filter_engine.h"
#include "lists/line_list.h"
#include "storage/text_file.h"
#include "text/charset_convert.h"

namespace quillet {
namespace {

class DiscardingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// The messages of the file at `path`, each a list of its own; empty when
// the file is absent.
std::vector<LineListVar> MessagesOf(const std::string& path) {
  std::vector<LineListVar> result;
  LineListVar input;
  if (ReadLines(path, input) != 0 || input == nullptr) return result;
  for (std::int32_t i = 1; i <= input->Count(); ++i) {
    const std::string_view line = input->GetLine(i);
    if (result.empty() || (!line.empty() && line.front() == '\f')) {
      result.emplace_back();
      NewList(result.back());
    }
    result.back()->AddLine(line);
  }
  return result;
}

// The corpus messages (or those of $QUILLET_BENCH_MESSAGES).
const std::vector<LineListVar>& Messages() {
  static const std::vector<LineListVar> messages = [] {
    const char* given = std::getenv("QUILLET_BENCH_MESSAGES");
    return MessagesOf(
        given != nullptr ? given : std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru.txt");
  }();
  return messages;
}

// The same messages as saved with their control lines visible, each with
// its kludges and SEEN-BY lines, which the engine removes first.
const std::vector<LineListVar>& RawMessages() {
  static const std::vector<LineListVar> messages =
      MessagesOf(std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru-raw.txt");
  return messages;
}

// `messages` with every line in `charset`.
std::vector<LineListVar> Converted(const std::vector<LineListVar>& messages, Charset charset) {
  std::vector<LineListVar> result;
  for (const LineListVar& message : messages) {
    result.emplace_back();
    NewList(result.back());
    for (std::int32_t i = 1; i <= message->Count(); ++i) {
      std::string line;
      AppendFromCp866(message->GetLine(i), charset, line);
      result.back()->AddLine(line);
    }
  }
  return result;
}

const std::vector<LineListVar>& Utf8Messages() {
  static const std::vector<LineListVar> messages = Converted(Messages(), Charset::kUtf8);
  return messages;
}

const std::vector<LineListVar>& Koi8rMessages() {
  static const std::vector<LineListVar> messages = Converted(Messages(), Charset::kKoi8r);
  return messages;
}

// The sample rule set of examples/ with `extra` plausible entries added to
// every list, loaded as the program loads its rule files.
void SetUpEngine(FilterEngine& engine, std::size_t extra) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quillet-engine-bench-" + std::to_string(extra) +
                                                "-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  for (const char* name :
       {"filter.dat", "filter2.dat", "filter31.dat", "filter32.dat", "names.dat", "skipdel.dat"}) {
    std::filesystem::copy_file(std::filesystem::path(QUILLET_EXAMPLES_DIR) / name, dir / name);
  }
  bench::PlausibleListMaker maker(
      7, bench::FileText(std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru.txt"));
  if (!bench::AppendLists(maker.Make(extra), dir.string())) std::abort();
  InitEngine(engine, dir.string(), {}, nullptr, (dir / "jestsift").string());
  LoadAllRules(engine);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

enum class Guards { kOff, kOn };

void ProcessEach(benchmark::State& state, const std::vector<LineListVar>& messages,
                 Charset charset = Charset::kCp866, Guards guards = Guards::kOff) {
  FilterEngine engine;
  SetUpEngine(engine, static_cast<std::size_t>(state.range(0)));
  SetLimits(engine, 18, 21, 7, kDefaultPsList, kDefaultFilterFlags);
  engine.DefaultCharset = charset;
  engine.ContentGuards = guards == Guards::kOn;
  DiscardingSink sink;
  BindOutput(&sink);
  std::int64_t input_lines = 0;
  std::int64_t kept_lines = 0;
  for (auto _ : state) {
    for (const LineListVar& message : messages) {
      const LineListVar filtered = ProcessMessage(engine, *message, InPlace::kNo);
      input_lines += message->Count();
      kept_lines += filtered->Count();
    }
  }
  BindOutput(nullptr);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
  // The share of lines removed: the lists of every size must do real work.
  state.counters["removed%"] =
      input_lines > 0
          ? 100.0 * static_cast<double>(input_lines - kept_lines) / static_cast<double>(input_lines)
          : 0.0;
  state.SetLabel("items = messages");
}

void BM_ProcessMessage(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Messages());
}
BENCHMARK(BM_ProcessMessage)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// With the content guards, as the program runs by default: the guards look
// at every line a test finds, and a message with a colour sequence or a
// trailing blank is filtered through the visible forms of its lines.
void BM_ProcessMessageWithContentGuards(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Messages(), Charset::kCp866, Guards::kOn);
}
BENCHMARK(BM_ProcessMessageWithContentGuards)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// With the control lines of the messages to remove first.
void BM_ProcessMessageWithControlLines(benchmark::State& state) {
  if (RawMessages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru-raw.txt) is absent");
    return;
  }
  ProcessEach(state, RawMessages());
}
BENCHMARK(BM_ProcessMessageWithControlLines)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same messages in UTF-8: the engine detects their charset and filters
// the cp866 forms of their lines.
void BM_ProcessUtf8Message(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Utf8Messages());
}
BENCHMARK(BM_ProcessUtf8Message)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// In KOI8-R, the charset the settings give messages that show none.
void BM_ProcessKoi8rMessage(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Koi8rMessages(), Charset::kKoi8r);
}
BENCHMARK(BM_ProcessKoi8rMessage)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole corpus as one message, as a file without separator lines comes
// in: a pass removes lines all through it, and its cost must stay linear in
// the message's length.
void BM_ProcessOneLongMessage(benchmark::State& state) {
  const std::vector<LineListVar>& messages = Messages();
  if (messages.empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  LineListVar whole;
  NewList(whole);
  for (const LineListVar& message : messages) {
    for (std::int32_t i = 1; i <= message->Count(); ++i) whole->AddLine(message->GetLine(i));
  }
  FilterEngine engine;
  SetUpEngine(engine, static_cast<std::size_t>(state.range(0)));
  SetLimits(engine, 18, 21, 7, kDefaultPsList, kDefaultFilterFlags);
  DiscardingSink sink;
  BindOutput(&sink);
  for (auto _ : state) {
    const LineListVar filtered = ProcessMessage(engine, *whole, InPlace::kNo);
    benchmark::DoNotOptimize(filtered.get());
  }
  BindOutput(nullptr);
  state.SetItemsProcessed(state.iterations() * whole->Count());
  state.SetLabel("items = lines");
}
BENCHMARK(BM_ProcessOneLongMessage)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The copy that every iteration above includes, for comparison.
void BM_CopyMessage(benchmark::State& state) {
  const std::vector<LineListVar>& messages = Messages();
  if (messages.empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  for (auto _ : state) {
    for (const LineListVar& message : messages) {
      LineListVar copy;
      CopyList(message.get(), copy);
      benchmark::DoNotOptimize(copy.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
}
BENCHMARK(BM_CopyMessage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();
