// The filter engine over real messages, with rule and names lists of 10 to
// 10,000 entries.
//
// The messages are those of the corpus (or of the file named by
// $QUILLET_BENCH_MESSAGES), cut at form-feed lines as the batch loop cuts its
// input; a second set takes the same messages with their control lines, and
// two more the same messages in UTF-8 and in KOI8-R, which the engine
// filters through the cp866 form of their lines. Every list of the engine
// (line rules, whole-message rules, hard header and hard footer rules, names, skip entries) gets
// the size under test: a few real greetings, signatures and names first, then generated entries.
// Each message is copied and filtered as the program filters it, removal lines formatted and
// written to a sink that drops them. The figure to watch is messages per second as the lists grow:
// the engine's cost per line must not follow the number of entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console_seam/console_writer.h"
#include "engine/filter_engine.h"
#include "lists/line_list.h"
#include "storage/text_file.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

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

std::vector<std::string> Cp866(std::initializer_list<std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

// Generated entries: words of syllables, Latin and Cyrillic, that look like
// names and phrases but mostly do not occur in the messages.
class EntryMaker {
 public:
  std::string Word(bool capital) {
    static const std::vector<std::string> latin = {"ka",  "ro",  "mi",  "sha", "vla", "dim",
                                                   "ser", "gey", "tor", "lex", "an",  "dre",
                                                   "ol",  "eg",  "nat", "ly",  "ya",  "iv"};
    static const std::vector<std::string> cyrillic =
        Cp866({"ка"_cp866, "ро"_cp866, "ми"_cp866, "ша"_cp866, "вла"_cp866, "дим"_cp866,
               "сер"_cp866, "гей"_cp866, "тор"_cp866, "лек"_cp866, "ан"_cp866, "дре"_cp866,
               "ол"_cp866, "ег"_cp866, "нат"_cp866, "лы"_cp866, "я"_cp866, "ив"_cp866});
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
    const int words = static_cast<int>(random_() % 3);
    for (int i = 0; i < words; ++i) phrase += " " + Word(false);
    if (random_() % 8 == 0) phrase += " @Num";
    return phrase;
  }

 private:
  std::mt19937 random_{2024};
};

LineListVar ListOf(const std::vector<std::string>& real, std::size_t size, EntryMaker& maker,
                   bool names) {
  LineListVar list;
  NewList(list);
  for (std::size_t i = 0; i < size; ++i) {
    if (i < real.size()) {
      list->AddLine(real[i]);
    } else if (names) {
      list->AddLine(i % 4 == 0 ? maker.Word(true) + "," + maker.Word(true) : maker.Word(true));
    } else {
      list->AddLine(maker.Phrase());
    }
  }
  return list;
}

void SetUpEngine(FilterEngine& engine, std::size_t size) {
  EntryMaker maker;
  engine.LineRules = ListOf(Cp866({"Hello, All", "Hi, All", "Hi All", "Привет, All"_cp866,
                                   "Здравствуй"_cp866, "С приветом"_cp866, "Всего хорошего"_cp866,
                                   "Пока!"_cp866, "Best regards", "Message @Num of"}),
                            size, maker, false);
  engine.WholeRules = ListOf(Cp866({"Message was edited", "\"* Crossposted in @Num areas\"",
                                    "* Forwarded by", "Отредактировано"_cp866}),
                             size, maker, false);
  engine.HardHeaderRules = ListOf(Cp866({" Subj :", " Тема :"_cp866}), size, maker, false);
  engine.HardFooterRules =
      ListOf(Cp866({"С уважением"_cp866, "With best regards", "Всего доброго"_cp866, "WBR"}), size,
             maker, false);
  engine.NamesList = ListOf(
      Cp866({"Kostya,Костя"_cp866, "Rinat,Ринат"_cp866, "Sergey,Сергей"_cp866, "Denis,Денис"_cp866,
             "Alexander,Саша"_cp866, "Ivan,Ваня"_cp866, "Dmitry,Дима"_cp866,
             "Vladimir,Володя"_cp866, "Oleg,Олег"_cp866, "Andrey,Андрей"_cp866}),
      size, maker, true);
  engine.SkipList = ListOf(Cp866({"2:5020/", "2:5030/830"}), size, maker, false);
  PrepareLists(engine);
}

void ProcessEach(benchmark::State& state, const std::vector<LineListVar>& messages,
                 Charset charset = Charset::kCp866) {
  FilterEngine engine;
  SetLimits(engine, 18, 21, 7, kDefaultPsList, kDefaultFilterFlags);
  engine.DefaultCharset = charset;
  SetUpEngine(engine, static_cast<std::size_t>(state.range(0)));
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
BENCHMARK(BM_ProcessMessage)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// With the control lines of the messages to remove first.
void BM_ProcessMessageWithControlLines(benchmark::State& state) {
  if (RawMessages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru-raw.txt) is absent");
    return;
  }
  ProcessEach(state, RawMessages());
}
BENCHMARK(BM_ProcessMessageWithControlLines)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same messages in UTF-8: the engine detects their charset and filters
// the cp866 forms of their lines.
void BM_ProcessUtf8Message(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Utf8Messages());
}
BENCHMARK(BM_ProcessUtf8Message)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// In KOI8-R, the charset the settings give messages that show none.
void BM_ProcessKoi8rMessage(benchmark::State& state) {
  if (Messages().empty()) {
    state.SkipWithError("the corpus (../shared/corpus/messages-ru.txt) is absent");
    return;
  }
  ProcessEach(state, Koi8rMessages(), Charset::kKoi8r);
}
BENCHMARK(BM_ProcessKoi8rMessage)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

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
  SetLimits(engine, 18, 21, 7, kDefaultPsList, kDefaultFilterFlags);
  SetUpEngine(engine, static_cast<std::size_t>(state.range(0)));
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
BENCHMARK(BM_ProcessOneLongMessage)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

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
