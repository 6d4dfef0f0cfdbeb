// Reading and writing text files the size of an echo area's whole history.
//
// The input is the corpus of real messages repeated to about 300 MB in a
// temporary directory (or the file named by $QUILLET_BENCH_FILE), read whole
// into a line list as the program reads its input file, once as it stands
// (CR LF) and once as a copy with LF line ends, which must read as fast. The writer is
// measured both ways the program uses it: one large list at once, and many
// messages of a few dozen lines appended one after the other.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "lists/line_list.h"
#include "storage/text_file.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kTargetSize = std::uintmax_t{300} << 20;

class BenchFiles {
 public:
  BenchFiles() {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("quillet-bench-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~BenchFiles() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The large input file with LF line ends (its CRs dropped); empty when
  // there is no input.
  const std::string& InputLf() {
    if (!input_lf_.empty() || Input().empty()) return input_lf_;
    std::ifstream in(Input(), std::ios::binary);
    const std::string path = Path("input-lf.txt");
    std::ofstream out(path, std::ios::binary);
    std::string chunk(std::size_t{1} << 20, '\0');
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
      std::string piece(chunk.data(), static_cast<std::size_t>(in.gcount()));
      std::erase(piece, '\r');
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    return input_lf_ = path;
  }

  // The large input file; empty when there is nothing to build it from.
  const std::string& Input() {
    if (!input_.empty()) return input_;
    if (const char* given = std::getenv("QUILLET_BENCH_FILE")) return input_ = given;
    const char* corpus_dir = std::getenv("QUILLET_CORPUS_DIR");
    const fs::path corpus =
        fs::path(corpus_dir != nullptr ? corpus_dir : QUILLET_DEFAULT_CORPUS_DIR) /
        "messages-ru.txt";
    std::ifstream in(corpus, std::ios::binary);
    const std::string messages{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (messages.empty()) return input_;
    const std::string path = Path("input.txt");
    std::ofstream out(path, std::ios::binary);
    for (std::uintmax_t written = 0; written < kTargetSize; written += messages.size()) {
      out.write(messages.data(), static_cast<std::streamsize>(messages.size()));
    }
    return input_ = path;
  }

 private:
  fs::path dir_;
  std::string input_;
  std::string input_lf_;
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

bool HaveInput(benchmark::State& state) {
  if (!Files().Input().empty()) return true;
  state.SkipWithError(
      "no corpus: set QUILLET_CORPUS_DIR to the directory of messages-ru.txt or "
      "QUILLET_BENCH_FILE to a large text file");
  return false;
}

enum class LineEnds { kCrLf, kLf };

void BM_ReadLines(benchmark::State& state, LineEnds ends) {
  if (!HaveInput(state)) return;
  const std::string& input = ends == LineEnds::kLf ? Files().InputLf() : Files().Input();
  const auto size = static_cast<std::int64_t>(fs::file_size(input));
  std::int64_t lines = 0;
  for (auto _ : state) {
    LineListVar list;
    if (ReadLines(input, list, kNoCache) != 0) {
      state.SkipWithError("cannot read the input");
      return;
    }
    lines = list->Count();
    benchmark::DoNotOptimize(list->GetLine(lines));
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_ReadLines, crlf, LineEnds::kCrLf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadLines, lf, LineEnds::kLf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteAllLines(benchmark::State& state) {
  if (!HaveInput(state)) return;
  LineListVar list;
  if (ReadLines(Files().Input(), list, kNoCache) != 0) {
    state.SkipWithError("cannot read the input");
    return;
  }
  const std::string output = Files().Path("output.txt");
  for (auto _ : state) {
    if (WriteAllLines(output, list.get(), {.mode = OpenMode::kRewrite, .options = kNoCache}) != 0) {
      state.SkipWithError("cannot write the output");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(output)));
  std::error_code ignored;
  fs::remove(output, ignored);
}
BENCHMARK(BM_WriteAllLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Appending one message at a time, as the batch writes its output.
void BM_AppendMessages(benchmark::State& state) {
  LineListVar message;
  NewList(message);
  for (int i = 0; i < 30; ++i) {
    message->AddLine("A line of a message as it is written to the output file, ok.");
  }
  const std::string output = Files().Path("appended.txt");
  std::int64_t messages = 0;
  for (auto _ : state) {
    if (WriteAllLines(output, message.get(), {.options = kNoCache}) != 0) {
      state.SkipWithError("cannot append");
      return;
    }
    ++messages;
  }
  state.SetItemsProcessed(messages);
  std::error_code ignored;
  fs::remove(output, ignored);
}
BENCHMARK(BM_AppendMessages);

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();
