// Line lists at the sizes of an echo area's whole history: building and
// freeing a million lines copied one by one or viewed in one adopted buffer,
// walking them in order, and copying one message out of a large list.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_list.h"

namespace quillet {
namespace {

constexpr std::int32_t kMillion = 1000000;

// About 40 bytes, varying a little, as message lines are.
std::string SampleLine(std::int32_t i) {
  std::string line = "Line " + std::to_string(i) + " of a message in the echo area";
  line.resize(36 + static_cast<std::size_t>(i % 9), '.');
  return line;
}

const std::vector<std::string>& SampleLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    out.reserve(kMillion);
    for (std::int32_t i = 0; i < kMillion; ++i) out.push_back(SampleLine(i));
    return out;
  }();
  return lines;
}

LineListVar BuiltList(std::int32_t count) {
  LineListVar list;
  NewList(list);
  const auto& lines = SampleLines();
  for (std::int32_t i = 0; i < count; ++i) list->AddLine(lines[static_cast<std::size_t>(i)]);
  return list;
}

void BM_AddLineAndFree(benchmark::State& state) {
  const auto& lines = SampleLines();
  for (auto _ : state) {
    LineListVar list;
    NewList(list);
    for (const std::string& line : lines) list->AddLine(line);
    benchmark::DoNotOptimize(list->Count());
    FreeList(list);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_AddLineAndFree)->Unit(benchmark::kMillisecond);

void BM_AddViewIntoAdoptedBufferAndFree(benchmark::State& state) {
  const auto& lines = SampleLines();
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  for (auto _ : state) {
    // The reader's road: one buffer holding the whole file, lines as views.
    // Filling the buffer is the reader's cost, not the list's.
    state.PauseTiming();
    auto buffer = std::make_unique<char[]>(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    state.ResumeTiming();
    const char* data = buffer.get();
    LineListVar list;
    NewList(list);
    list->AdoptBuffer(std::move(buffer));
    list->Reserve(kMillion);
    const char* end = data + file.size();
    for (const char* line = data; line < end;) {
      const auto* eol = static_cast<const char*>(std::memchr(line, '\n', end - line));
      list->AddView(std::string_view(line, eol - 1 - line));  // without CR LF
      line = eol + 1;
    }
    benchmark::DoNotOptimize(list->Count());
    FreeList(list);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_AddViewIntoAdoptedBufferAndFree)->Unit(benchmark::kMillisecond);

void BM_GetLineInOrder(benchmark::State& state) {
  LineListVar list = BuiltList(kMillion);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::int32_t p = 1; p <= list->Count(); ++p) bytes += list->GetLine(p).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_GetLineInOrder)->Unit(benchmark::kMillisecond);

void BM_CopyRangeOfAMessage(benchmark::State& state) {
  LineListVar list = BuiltList(kMillion);
  std::int32_t from = 1;
  for (auto _ : state) {
    LineListVar message;
    CopyRange(list.get(), message, from, from + 99);
    benchmark::DoNotOptimize(message->Count());
    from = (from + 7919) % (kMillion - 100) + 1;
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CopyRangeOfAMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillet
