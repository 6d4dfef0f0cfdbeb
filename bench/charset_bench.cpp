// Converting text between charsets over real messages: the cp866 form of a
// UTF-8 or KOI8-R copy of the corpus, line by line, as matching a message
// in those charsets needs it; the charset detection of each message; and
// console text in UTF-8. Each figure is for the whole corpus per iteration,
// to set beside the engine's passes over the same messages (engine_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal_text.h"
#include "lists/line_list.h"
#include "storage/text_file.h"
#include "text/charset_convert.h"

namespace quillet {
namespace {

struct Corpus {
  std::vector<std::string> cp866;
  std::vector<std::string> utf8;
  std::vector<std::string> koi8r;
  std::vector<std::string> utf8_messages;  // each message's bytes, lines joined
  std::size_t bytes = 0;                   // of the cp866 lines
};

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const char* given = std::getenv("QUILLET_BENCH_MESSAGES");
    const std::string path =
        given != nullptr ? given : std::string(QUILLET_DEFAULT_CORPUS_DIR) + "/messages-ru.txt";
    LineListVar input;
    if (ReadLines(path, input) != 0 || input == nullptr) return c;
    for (std::int32_t i = 1; i <= input->Count(); ++i) {
      const std::string_view line = input->GetLine(i);
      c.cp866.emplace_back(line);
      c.bytes += line.size();
      std::string utf8;
      AppendFromCp866(line, Charset::kUtf8, utf8);
      std::string koi8r;
      AppendFromCp866(line, Charset::kKoi8r, koi8r);
      if (c.utf8_messages.empty() || line.starts_with('\f')) c.utf8_messages.emplace_back();
      c.utf8_messages.back() += utf8;
      c.utf8_messages.back() += "\r\n";
      c.utf8.push_back(std::move(utf8));
      c.koi8r.push_back(std::move(koi8r));
    }
    return c;
  }();
  return corpus;
}

bool Absent(benchmark::State& state) {
  if (!TheCorpus().cp866.empty()) return false;
  state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
  return true;
}

void Cp866FormOfLines(benchmark::State& state, const std::vector<std::string>& lines,
                      Charset from) {
  std::size_t bytes = 0;
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    bytes += line.size();
    longest = std::max(longest, line.size());
  }
  std::string buffer(longest, '\0');
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const Cp866FormSize size = WriteCp866Form(line, from, buffer.data());
      benchmark::DoNotOptimize(size);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetLabel("items = lines");
}

void BM_Cp866FormOfUtf8(benchmark::State& state) {
  if (!Absent(state)) Cp866FormOfLines(state, TheCorpus().utf8, Charset::kUtf8);
}
BENCHMARK(BM_Cp866FormOfUtf8)->Unit(benchmark::kMillisecond);

void BM_Cp866FormOfKoi8r(benchmark::State& state) {
  if (!Absent(state)) Cp866FormOfLines(state, TheCorpus().koi8r, Charset::kKoi8r);
}
BENCHMARK(BM_Cp866FormOfKoi8r)->Unit(benchmark::kMillisecond);

void BM_DetectMessageCharset(benchmark::State& state) {
  if (Absent(state)) return;
  const std::vector<std::string>& messages = TheCorpus().utf8_messages;
  for (auto _ : state) {
    for (const std::string& message : messages) benchmark::DoNotOptimize(DetectCharset(message));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
  state.SetLabel("items = messages");
}
BENCHMARK(BM_DetectMessageCharset)->Unit(benchmark::kMillisecond);

// Console text: every line of the corpus as a UTF-8 terminal shows it.
void BM_ConsoleTextInUtf8(benchmark::State& state) {
  if (Absent(state)) return;
  const ConsoleEncoder encoder(Charset::kUtf8, ControlBytes::kShow);
  std::string out;
  for (auto _ : state) {
    for (const std::string& line : TheCorpus().cp866) {
      out.clear();
      encoder.Append(out, line);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TheCorpus().cp866.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheCorpus().bytes));
  state.SetLabel("items = lines");
}
BENCHMARK(BM_ConsoleTextInUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();
