// Loading large rule sets: rule, names and skip files of 50,000 and 500,000
// entries, read from files and prepared for matching.
//
// BM_LoadRuleFile reads one rule file and prepares it, the cost of one list,
// for generated phrases and for numbered lines ("Greeting number 17 to
// all", a shared text around a number);
// BM_ReadRuleFile only reads it; BM_PrepareRuleSet, BM_PrepareNameSet and BM_PrepareSkipSet prepare
// a list already in memory; BM_LoadAllRules loads a whole rule set whose every list (line,
// whole-message, hard header and hard footer rules, names, skip entries) has the size under test,
// as the program does at start-up. Entries are generated phrases of Latin and Cyrillic syllables,
// some with
// "@Num", most of them distinct, as a large hand-kept rule set is.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/filter_engine.h"
#include "engine/name_set.h"
#include "engine/rule_set.h"
#include "engine/skip_set.h"
#include "lists/line_list.h"
#include "storage/text_file.h"
#include "testing/line_lists.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

class EntryMaker {
 public:
  std::string Word(bool capital) {
    static const std::vector<std::string_view> latin = {"ka",  "ro",  "mi",  "sha", "vla", "dim",
                                                        "ser", "gey", "tor", "lex", "an",  "dre",
                                                        "ol",  "eg",  "nat", "ly",  "ya",  "iv"};
    static const std::vector<std::string_view> cyrillic = {
        "ка"_cp866,  "ро"_cp866,  "ми"_cp866,  "ша"_cp866,  "вла"_cp866, "дим"_cp866,
        "сер"_cp866, "гей"_cp866, "тор"_cp866, "лек"_cp866, "ан"_cp866,  "дре"_cp866,
        "ол"_cp866,  "ег"_cp866,  "нат"_cp866, "лы"_cp866,  "я"_cp866,   "ив"_cp866};
    const auto& syllables = random_() % 2 == 0 ? latin : cyrillic;
    std::string word;
    const int count = 2 + static_cast<int>(random_() % 3);
    for (int i = 0; i < count; ++i) word += syllables[random_() % syllables.size()];
    if (capital) {
      const auto first = static_cast<unsigned char>(word[0]);
      if (first >= 'a' && first <= 'z') word[0] = static_cast<char>(first - 32);
      if (first >= 0xA0 && first <= 0xAF) word[0] = static_cast<char>(first - 32);
      if (first >= 0xE0 && first <= 0xEF) word[0] = static_cast<char>(first - 80);
    }
    return word;
  }
  std::string Phrase() {
    std::string phrase = Word(true);
    const int words = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < words; ++i) phrase += " " + Word(false);
    if (random_() % 8 == 0) phrase += " @Num";
    if (random_() % 50 == 0) phrase = "\"" + phrase + "\"";
    return phrase;
  }
  std::string Name() { return random_() % 4 == 0 ? Word(true) + "," + Word(true) : Word(true); }

 private:
  std::mt19937 random_{2024};
};

enum class Kind { kRules, kNumbered, kNames, kSkip };

std::vector<std::string> Entries(Kind kind, std::int64_t count) {
  EntryMaker maker;
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    switch (kind) {
      case Kind::kRules:
        entries.push_back(maker.Phrase());
        break;
      case Kind::kNumbered:
        entries.push_back("Greeting number " + std::to_string(i + 1) + " to all");
        break;
      case Kind::kNames:
        entries.push_back(maker.Name());
        break;
      case Kind::kSkip:
        entries.push_back(std::to_string(2 + i % 5) + ":" + std::to_string(5000 + i % 997) + "/" +
                          std::to_string(i));
        break;
    }
  }
  return entries;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::string>& entries) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& entry : entries) out << entry << "\r\n";
}

// A rule set on disk whose every list has `count` entries; made once per
// size and removed at exit.
class RuleDirectory {
 public:
  explicit RuleDirectory(std::int64_t count) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::random_device seed;
    dir_ = base / ("quillet-load-bench-" + std::to_string(seed()) + "-" + std::to_string(count));
    std::filesystem::create_directories(dir_);
    const std::vector<std::string> rules = Entries(Kind::kRules, count);
    for (const char* name : {"filter.dat", "filter2.dat", "filter31.dat", "filter32.dat"}) {
      WriteFile(dir_ / name, rules);
    }
    WriteFile(dir_ / "numbered.dat", Entries(Kind::kNumbered, count));
    WriteFile(dir_ / "names.dat", Entries(Kind::kNames, count));
    WriteFile(dir_ / "skipdel.dat", Entries(Kind::kSkip, count));
    WriteFile(dir_ / "macro.dat", {});
  }
  ~RuleDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  RuleDirectory(const RuleDirectory&) = delete;
  RuleDirectory& operator=(const RuleDirectory&) = delete;

  std::string Dir() const { return dir_.string() + "/"; }
  std::string File(const char* name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

const RuleDirectory& DirectoryOf(std::int64_t count) {
  static std::map<std::int64_t, std::unique_ptr<RuleDirectory>> dirs;
  auto& dir = dirs[count];
  if (dir == nullptr) dir = std::make_unique<RuleDirectory>(count);
  return *dir;
}

void BM_LoadRuleFile(benchmark::State& state) {
  const RuleDirectory& dir = DirectoryOf(state.range(0));
  const std::string file = dir.File(state.range(1) == 0 ? "filter.dat" : "numbered.dat");
  for (auto _ : state) {
    LineListVar list;
    if (ReadLines(file, list) != 0) {
      state.SkipWithError("cannot read the rule file");
      return;
    }
    const RuleSet rules(list.get());
    benchmark::DoNotOptimize(rules.LineCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadRuleFile(benchmark::State& state) {
  const RuleDirectory& dir = DirectoryOf(state.range(0));
  const std::string file = dir.File("filter.dat");
  for (auto _ : state) {
    LineListVar list;
    if (ReadLines(file, list) != 0) {
      state.SkipWithError("cannot read the rule file");
      return;
    }
    benchmark::DoNotOptimize(list->Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Set>
void BM_Prepare(benchmark::State& state, Kind kind) {
  const LineListVar list = ListOf(Entries(kind, state.range(0)));
  for (auto _ : state) {
    const Set set(list.get());
    benchmark::DoNotOptimize(&set);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PrepareRuleSet(benchmark::State& state) { BM_Prepare<RuleSet>(state, Kind::kRules); }
void BM_PrepareNameSet(benchmark::State& state) { BM_Prepare<NameSet>(state, Kind::kNames); }
void BM_PrepareSkipSet(benchmark::State& state) { BM_Prepare<SkipSet>(state, Kind::kSkip); }

void BM_LoadAllRules(benchmark::State& state) {
  const RuleDirectory& dir = DirectoryOf(state.range(0));
  const std::string program = dir.File("jestsift");
  for (auto _ : state) {
    FilterEngine engine;
    InitEngine(engine, dir.Dir(), {}, nullptr, program);
    LoadAllRules(engine);
    if (!engine.DataRulesLoaded) {
      state.SkipWithError("the rule set did not load");
      return;
    }
    benchmark::DoNotOptimize(engine.PreparedLineRules.get());
    ReleaseEngine(engine);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 6);
  state.SetLabel("items = entries of all six lists");
}

BENCHMARK(BM_LoadRuleFile)
    ->ArgsProduct({{50000, 500000}, {0, 1}})
    ->ArgNames({"entries", "numbered"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadRuleFile)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareRuleSet)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareNameSet)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareSkipSet)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAllRules)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();
