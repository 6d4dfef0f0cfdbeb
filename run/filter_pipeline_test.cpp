// Filtering generated messages through the pipeline: any number of workers
// over one shared engine, each with its own scan state, leaves exactly the
// lines that filtering one message after another leaves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/filter_engine.h"
#include "lists/line_list.h"
#include "parallel/ordered_pipeline.h"
#include "testing/line_lists.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ListOf;

class MessageMaker {
 public:
  explicit MessageMaker(unsigned seed) : random_(seed) {}

  std::string Word() {
    static const char* const kSyllables[] = {"ka", "ro", "mi", "sha", "vla", "dim", "ser", "gey"};
    std::string word;
    for (int i = 0; i < 2 + Below(2); ++i) word += kSyllables[Below(8)];
    return word;
  }
  std::string Phrase() {
    std::string phrase = Word();
    phrase[0] = static_cast<char>(phrase[0] - 32);
    for (int i = 0; i < 1 + Below(3); ++i) phrase += " " + Word();
    return phrase;
  }

  // A message as a reader saves it: a header, a greeting, a body with
  // quotes, blank runs and generated phrases, a signature and a footer.
  std::vector<std::string> Message() {
    static const std::vector<std::string> kHeader = {
        "\f= FIDO.TEST ====", " From : Petr Ivanov  2:5020/1", " To   : All",
        " Subj : test " + std::to_string(0), "=================="};
    static const std::vector<std::string> kLines = {
        "Hello, All!",
        std::string("Привет, Ivan!"_cp866),
        "Hi, Ivan",
        "IV> quoted text here",
        "",
        "   ",
        "Message 12 of 30",
        "Page 3",
        "Message was edited by somebody",
        "With best regards, Petr",
        "Petr",
        "PS. Call me",
        "... tagline here",
        "--- Editor 1.0",
        " * Origin: Station (2:5020/123)",
        " * Origin: Elsewhere (1:234/5)",
        std::string("Всем привет"_cp866),
    };
    std::vector<std::string> lines;
    if (Below(4) != 0) lines.insert(lines.end(), kHeader.begin(), kHeader.end());
    const int body = 1 + Below(40);
    for (int i = 0; i < body; ++i) {
      switch (Below(4)) {
        case 0:
          lines.push_back(kLines[static_cast<std::size_t>(Below(static_cast<int>(kLines.size())))]);
          break;
        case 1:
          lines.push_back(Phrase() + " " + Word());
          break;
        case 2:
          lines.push_back(used_phrases_[static_cast<std::size_t>(
              Below(static_cast<int>(used_phrases_.size())))]);
          break;
        default:
          lines.push_back("plain " + Word() + " text " + std::to_string(Below(100)));
      }
    }
    return lines;
  }

  // Phrases that the rules hold, so that generated rules remove lines too.
  void Remember(const std::string& phrase) { used_phrases_.push_back(phrase); }
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 random_;
  std::vector<std::string> used_phrases_;
};

class FilterPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageMaker maker(11);
    std::vector<std::string> line_rules = {"Hello, All", std::string("Привет"_cp866),
                                           "Message @Num of", "Page @Num"};
    std::vector<std::string> names = {std::string("Ivan,Ваня"_cp866), "Petr"};
    // Enough entries that most of a table's states lie beyond its rows.
    for (int i = 0; i < 3000; ++i) {
      line_rules.push_back(maker.Phrase());
      if (i % 10 == 0) maker.Remember(line_rules.back());
      names.push_back(maker.Phrase().substr(0, 6));
    }
    maker_ = maker;
    SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags & ~kLogDeletions);
    engine_.LineRules = ListOf(line_rules);
    engine_.WholeRules = ListOf({"Message was edited"});
    engine_.HardHeaderRules = ListOf({" Subj :"});
    engine_.HardFooterRules = ListOf({"With best regards"});
    engine_.NamesList = ListOf(names);
    engine_.SkipList = ListOf({"2:5020/"});
    PrepareLists(engine_);
    for (int i = 0; i < 2000; ++i) messages_.push_back(maker_.Message());
  }

  // A batch: some messages, each as its own list.
  struct Batch {
    std::vector<LineListVar> messages;
  };

  // Every message filtered through the pipeline with `workers` workers,
  // its lines one after another with a form feed between messages.
  std::vector<std::string> Filtered(std::size_t workers) {
    constexpr std::size_t kPerBatch = 37;
    std::vector<FirstOccurrences> scans(workers == 0 ? 1 : workers);
    std::size_t next = 0;
    std::vector<std::string> out;
    const PipelineEnd end = RunOrderedPipeline<Batch>(
        workers,
        [&](Batch& batch, const PipelineStop&) {
          batch.messages.clear();
          for (; next < messages_.size() && batch.messages.size() < kPerBatch; ++next) {
            batch.messages.push_back(ListOf(messages_[next]));
          }
          return !batch.messages.empty();
        },
        [&](std::size_t worker, Batch& batch, const PipelineStop& stop) {
          for (LineListVar& message : batch.messages) {
            if (stop.Requested()) return;
            (void)ProcessMessage(std::as_const(engine_), scans[worker], *message, InPlace::kYes);
          }
        },
        [&](Batch& batch) {
          for (const LineListVar& message : batch.messages) {
            for (std::int32_t p = 1; p <= message->Count(); ++p)
              out.emplace_back(message->GetLine(p));
            out.emplace_back("\f");
          }
          return Verdict::kContinue;
        });
    EXPECT_EQ(end, PipelineEnd::kCompleted);
    return out;
  }

  FilterEngine engine_;
  MessageMaker maker_{0};
  std::vector<std::vector<std::string>> messages_;
};

TEST_F(FilterPipelineTest, EightWorkersLeaveWhatOneMessageAfterAnotherLeaves) {
  std::vector<std::string> serial;
  std::size_t lines_in = 0;
  for (const std::vector<std::string>& lines : messages_) {
    LineListVar message = ListOf(lines);
    lines_in += lines.size();
    (void)ProcessMessage(engine_, *message, InPlace::kYes);
    for (std::int32_t p = 1; p <= message->Count(); ++p) serial.emplace_back(message->GetLine(p));
    serial.emplace_back("\f");
  }
  // The messages must lose lines of every kind, or the comparison proves
  // little.
  const std::size_t kept = serial.size() - messages_.size();
  ASSERT_LT(kept, lines_in * 3 / 4);

  const std::vector<std::string> one = Filtered(1);
  EXPECT_EQ(one, serial);
  const std::vector<std::string> eight = Filtered(8);
  EXPECT_EQ(eight, serial);
}

}  // namespace
}  // namespace quillet
