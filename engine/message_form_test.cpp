// Messages in UTF-8 and KOI8-R, named by a kludge or not, lose what the
// same messages lose in code page 866: the same removal lines (each
// reporting the line as it stands in the message) and the same lines left,
// which keep their own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/filter_engine.h"
#include "engine/removal_log.h"
#include "testing/line_lists.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using testing::LinesOf;
using testing::ListOf;

// The texts below are UTF-8 in this source.
std::string Cp866(std::string_view utf8) { return Cp866Form(utf8, Charset::kUtf8); }
Lines Cp866(const Lines& utf8) {
  Lines lines;
  for (const std::string& line : utf8) lines.push_back(Cp866(line));
  return lines;
}
Lines Koi8r(const Lines& utf8) {
  Lines lines;
  for (const std::string& line : Cp866(utf8)) {
    lines.emplace_back();
    AppendFromCp866(line, Charset::kKoi8r, lines.back());
  }
  return lines;
}
Lines Cp866Forms(const Lines& lines, Charset charset) {
  Lines forms;
  for (const std::string& line : lines) forms.push_back(Cp866Form(line, charset));
  return forms;
}

struct Reported {
  std::string removal_line;  // code page 866
  std::string line;          // as the event gives it
  Charset charset;
};

class Recorder final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override {
    reported.push_back({RemovalLogLine(event), std::string(event.line), event.charset});
  }
  std::vector<Reported> reported;
};

struct Outcome {
  Lines left;
  std::vector<Reported> reported;
};

class MessageFormTest : public ::testing::Test {
 protected:
  MessageFormTest() {
    SetLimits(engine_, 12, 12, 7, kDefaultPsList, kDefaultFilterFlags);
    engine_.HardHeaderRules = ListOf({"Тема :"_cp866});
    engine_.HardFooterRules = ListOf({"С уважением"_cp866});
    engine_.LineRules = ListOf({"Привет, All"_cp866, "Всего доброго"_cp866});
    engine_.WholeRules = ListOf({"Часть @Num из"_cp866});
    engine_.NamesList = ListOf({"Николай,Коля"_cp866, "Ника"_cp866, "Федор"_cp866, "Олег"_cp866,
                                "Дмитрий,Дима"_cp866, "Михаил"_cp866, "Kostya"});
    engine_.SkipList = ListOf({"2:5020/1"});
    PrepareLists(engine_);
  }

  // Filters `message` in place and as a copy, which must agree, the copy
  // leaving `message` as it was.
  Outcome Filter(const Lines& message, Charset fallback) {
    engine_.DefaultCharset = fallback;
    const LineListVar list = ListOf(message);
    Recorder copied;
    const LineListVar copy = ProcessMessage(engine_, scan_, *list, InPlace::kNo, copied);
    EXPECT_EQ(LinesOf(list.get()), message);
    Outcome outcome;
    Recorder recorder;
    EXPECT_EQ(ProcessMessage(engine_, scan_, *list, InPlace::kYes, recorder), nullptr);
    outcome.left = LinesOf(list.get());
    outcome.reported = recorder.reported;
    EXPECT_EQ(LinesOf(copy.get()), outcome.left);
    EXPECT_EQ(copied.reported.size(), recorder.reported.size());
    return outcome;
  }

  FilterEngine engine_;
  FirstOccurrences scan_;
};

// Whether `part` holds lines of `whole`, in their order.
bool InOrder(const Lines& part, const Lines& whole) {
  std::size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

struct Case {
  const char* what;
  Lines message;  // UTF-8
  Lines left;     // what the code page 866 copy keeps
};

const Case kCases[] = {
    {"names, their capitals and look-alikes",
     {
         "Привет, Hиколай!",  // a Latin H
         "привет, николай",
         "Ника, здравствуй",
         "Никак.",
         "Ставлю Федору Linux, Федора хороша",
         "Дмитрий, Михаил и Олег тоже тут",
         "Текст письма.",
     },
     {"привет, николай", "Никак.", "Ставлю Федору Linux, Федора хороша", "Текст письма."}},
    {"the length test counts characters",
     {
         "Kostya Pakhomov и я травили байки про Видео о Линуксе:",
         "Kostya Pakhomov и я травили байки про Видео о Линуксе, и про всё, что с ним связано",
         "Привет, All! Вот длинное приветствие: по байтам в UTF-8 оно почти вдвое длиннее, чем в "
         "буквах!",
         "Привет, All! А это приветствие ещё длиннее: в нём больше ста пятидесяти семи символов, и "
         "поэтому правило в семь процентов его никак не уберёт.",
     },
     {"Kostya Pakhomov и я травили байки про Видео о Линуксе, и про всё, что с ним связано",
      "Привет, All! А это приветствие ещё длиннее: в нём больше ста пятидесяти семи символов, и "
      "поэтому правило в семь процентов его никак не уберёт."}},
    {"a quote is a '>' within twelve characters",
     {
         "Текст.",
         "Константино> С уважением",  // '>' is the 12th character: a quote
         "Ответ ниже.",
         "Константинов> С уважением",  // the 13th: no quote; the cut starts here
         "Пока",
         "ЗЫ: позвони",
     },
     {"Текст.", "Константино> С уважением", "Ответ ниже.", "ЗЫ: позвони"}},
    {"hard header, ellipsis, tearline and origins",
     {
         "От : Олег Петров 2:5020/1",
         "Тема : Вопрос",
         "Вопрос про Linux.",
         "",
         "",
         "... Мысль дня",
         "ВМ> --- цитата",
         "--- GoldED+/LNX 1.1.5",
         " * Origin: Москва, Россия (2:5020/1)",
         " * Origin: Тверь (2:5020/2)",
     },
     {"Вопрос про Linux.", "", " * Origin: Москва, Россия (2:5020/1)"}},
    {"whole-message rules reach the middle, names and line rules do not",
     {"Строка 1",     "Строка 2",     "Строка 3",  "Строка 4",  "Строка 5",  "Строка 6",
      "Строка 7",     "Строка 8",     "Строка 9",  "Строка 10", "Строка 11", "Строка 12",
      "Часть 2 из 3", "Привет, All!", "Олег",      "Строка 16", "Строка 17", "Строка 18",
      "Строка 19",    "Строка 20",    "Строка 21", "Строка 22", "Строка 23", "Строка 24",
      "Строка 25",    "Строка 26",    "Строка 27"},
     {"Строка 1",  "Строка 2",  "Строка 3",  "Строка 4",  "Строка 5",  "Строка 6",     "Строка 7",
      "Строка 8",  "Строка 9",  "Строка 10", "Строка 11", "Строка 12", "Привет, All!", "Олег",
      "Строка 16", "Строка 17", "Строка 18", "Строка 19", "Строка 20", "Строка 21",    "Строка 22",
      "Строка 23", "Строка 24", "Строка 25", "Строка 26", "Строка 27"}},
    {"characters that code page 866 lacks are no letters",
     {
         "Цена — 5 €, «дёшево»",
         "Спасибо,Олег—выручил",
         "—Михаил",
         "Kostya™",
     },
     {"Цена — 5 €, «дёшево»"}},
};

TEST_F(MessageFormTest, EveryCharsetLosesWhatCodePage866Loses) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Outcome cp866 = Filter(Cp866(c.message), Charset::kCp866);
    ASSERT_EQ(cp866.left, Cp866(c.left));
    for (const Reported& r : cp866.reported) EXPECT_EQ(r.charset, Charset::kCp866);

    struct Variant {
      const char* what;
      Lines message;
      Charset charset;
      Charset fallback;
      std::string kludge;  // the first line, when there is one
    };
    const std::string utf8_kludge =
        "\x01"
        "CHRS: UTF-8 4";
    const std::string koi8r_kludge = "@CHRS: KOI8-R 2";
    const std::string cp866_kludge =
        "\x01"
        "CHRS: IBMPC 2";
    auto with = [](const std::string& kludge, Lines lines) {
      lines.insert(lines.begin(), kludge);
      return lines;
    };
    const Variant variants[] = {
        {"UTF-8 by its bytes", c.message, Charset::kUtf8, Charset::kCp866, ""},
        {"UTF-8 by its kludge", with(utf8_kludge, c.message), Charset::kUtf8, Charset::kKoi8r,
         utf8_kludge},
        {"KOI8-R by its kludge", with(koi8r_kludge, Koi8r(c.message)), Charset::kKoi8r,
         Charset::kCp866, koi8r_kludge},
        {"KOI8-R by the setting", Koi8r(c.message), Charset::kKoi8r, Charset::kKoi8r, ""},
        {"code page 866 by its kludge", with(cp866_kludge, Cp866(c.message)), Charset::kCp866,
         Charset::kKoi8r, cp866_kludge},
    };
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.what);
      Outcome outcome = Filter(v.message, v.fallback);
      if (!v.kludge.empty()) {
        ASSERT_FALSE(outcome.reported.empty());
        EXPECT_EQ(outcome.reported.front().line, v.kludge);
        outcome.reported.erase(outcome.reported.begin());
      }
      EXPECT_EQ(Cp866Forms(outcome.left, v.charset), cp866.left);
      EXPECT_TRUE(InOrder(outcome.left, v.message)) << "a line left is not the message's own";
      ASSERT_EQ(outcome.reported.size(), cp866.reported.size());
      for (std::size_t i = 0; i < cp866.reported.size(); ++i) {
        const Reported& got = outcome.reported[i];
        EXPECT_EQ(got.removal_line, cp866.reported[i].removal_line);
        EXPECT_EQ(got.charset, v.charset);
        EXPECT_EQ(Cp866Form(got.line, got.charset), cp866.reported[i].line);
        if (!got.line.empty()) {
          EXPECT_TRUE(InOrder({got.line}, v.message)) << "reported: " << got.line;
        }
      }
    }
  }
}

TEST_F(MessageFormTest, TheSettingDecidesForAMessageThatShowsNoCharset) {
  const Lines message = Koi8r({"Олег", "Текст"});
  EXPECT_EQ(Filter(message, Charset::kKoi8r).left, Koi8r({"Текст"}));
  // Read as code page 866 the KOI8-R name is no name.
  EXPECT_EQ(Filter(message, Charset::kCp866).left, message);
}

TEST_F(MessageFormTest, AnInvalidByteOfAUtf8MessageIsNoLetterAndStaysInItsLine) {
  const std::string kludge =
      "\x01"
      "CHRS: UTF-8 4";
  const Outcome outcome =
      Filter({kludge, "Олег\xD0", "\xFFМихаил", "Текст\xC0\x80 письма"}, Charset::kCp866);
  EXPECT_EQ(outcome.left, Lines({"Текст\xC0\x80 письма"}));
  ASSERT_EQ(outcome.reported.size(), 3U);
  EXPECT_EQ(outcome.reported[1].line, "Олег\xD0");
  EXPECT_EQ(outcome.reported[1].removal_line,
            "Deleted (nm)\"" + Cp866("Олег") + "\x7F\" cause of \"" + Cp866("Олег") + "\"!");
  EXPECT_EQ(outcome.reported[2].line, "\xFFМихаил");
}

}  // namespace
}  // namespace quillet
