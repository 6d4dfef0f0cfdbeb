#include "engine/removal_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_seam/console_writer.h"
#include "testing/crlf_lines.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

TEST(RemovalLogTest, EveryKindOfLine) {
  struct Case {
    Removal kind;
    std::string_view cause;
    std::string_view expected;
  };
  const Case cases[] = {
      {Removal::kServiceInfo, "", "Deleted (si)\"L i\" as a service info!"},
      {Removal::kLineRule, "\"R\"", "Deleted (f)\"L i\" cause of \"\"R\"\"!"},
      {Removal::kHardHeaderMatch, "Subj :", "Deleted (hh)\"L i\" cause of \"Subj :\"!"},
      {Removal::kHardHeaderAbove, "", "Deleted (hh)\"L i\" cause in hard header!"},
      {Removal::kHardFooterMatch, "Bye", "Deleted (hf)\"L i\" cause of \"Bye\"!"},
      {Removal::kHardFooterBelow, "", "Deleted (hf)\"L i\" cause in hard footer!"},
      {Removal::kHardFooterStop, "", "Stopped (hf)\"L i\" cause of \"Stop string\"!"},
      {Removal::kName, "Ivan", "Deleted (nm)\"L i\" cause of \"Ivan\"!"},
      {Removal::kControlLine, "", "Deleted (kl)\"L i\" as a control line!"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemovalLogLine(c.kind, "L i", c.cause), c.expected);
}

TEST(RemovalLogTest, ALineAGuardKeptIsShownAsKeptWithTheKindOfItsTest) {
  const std::pair<Removal, std::string_view> cases[] = {
      {Removal::kKeptServiceInfo, "Kept (si)\"L i\" as text!"},
      {Removal::kKeptLineRule, "Kept (f)\"L i\" as text!"},
      {Removal::kKeptHardHeader, "Kept (hh)\"L i\" as text!"},
      {Removal::kKeptHardFooter, "Kept (hf)\"L i\" as text!"},
      {Removal::kKeptName, "Kept (nm)\"L i\" as text!"},
  };
  for (const auto& [kind, expected] : cases) {
    // The rule or name it stood is not named: it is in the report.
    EXPECT_EQ(RemovalLogLine(kind, "L i", "Ivan"), expected);
    const RemovalEvent event = {kind, "L i", "Ivan", RuleSource::kNames, 1, 1, 0};
    const RemovalLineText text(event);
    std::string joined;
    for (const TextPart& part : text.Parts()) joined += part.bytes;
    EXPECT_EQ(joined, expected);
  }
}

TEST(RemovalLogTest, CollapseCountIsTheBareNumber) {
  EXPECT_EQ(CollapseLogLine(3), "Deleted (ob) 3 lines cause of \"One blank line\" mode!");
  const RemovalEvent run = {Removal::kBlankRun, {}, {}, RuleSource::kNone, 0, 0, 12};
  EXPECT_EQ(RemovalLogLine(run), "Deleted (ob) 12 lines cause of \"One blank line\" mode!");
  EXPECT_EQ(CollapseLogLine(1234), "Deleted (ob) 1234 lines cause of \"One blank line\" mode!");
}

TEST(RemovalLogTest, LongLinesAreCutAt255Bytes) {
  const std::string line(1000, 'x');
  const std::string text = RemovalLogLine(Removal::kLineRule, line, "rule");
  EXPECT_EQ(text, "Deleted (f)\"" + std::string(243, 'x'));
  const std::string exact = RemovalLogLine(Removal::kName, std::string(224, 'y'), "Ivan");
  EXPECT_EQ(exact.size(), 255U);
  EXPECT_EQ(exact.substr(237), "\" cause of \"Ivan\"!");
}

// The line of a UTF-8 message: 300 Cyrillic letters, two bytes each.
std::string LongUtf8Line() {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "ж";  // UTF-8 in this source
  return line;
}

TEST(RemovalLogTest, ALineInAnotherCharsetIsShownAsItsCp866FormCutAfterACharacter) {
  const std::string line = LongUtf8Line();
  const RemovalEvent event = {Removal::kServiceInfo, line, {}, RuleSource::kNone, 0, 0, 1,
                              Charset::kUtf8};
  EXPECT_EQ(RemovalLogLine(event), "Deleted (si)\"" + std::string(242, '\xA6'));
  const RemovalEvent koi8r = {
      Removal::kName, "\xEF\xCC\xC5\xC7", "Олег"_cp866, RuleSource::kNames, 1, 1, 1,
      Charset::kKoi8r};
  EXPECT_EQ(RemovalLogLine(koi8r), "Deleted (nm)\"Олег\" cause of \"Олег\"!"_cp866);
}

// Keeps the parts of each line written, as the console receives them:
// neighbouring parts of one charset as one.
class PartsRecorder final : public TextSink {
 public:
  PartsRecorder() { BindOutput(this); }
  ~PartsRecorder() override { BindOutput(nullptr); }
  PartsRecorder(const PartsRecorder&) = delete;
  PartsRecorder& operator=(const PartsRecorder&) = delete;

  void Write(std::string_view bytes) override { parts.push_back({std::string(bytes), {}}); }
  void WriteParts(std::span<const TextPart> written) override {
    bool joins = false;
    for (const TextPart& part : written) {
      if (joins && parts.back().second == part.charset) {
        parts.back().first += part.bytes;
      } else {
        parts.push_back({std::string(part.bytes), part.charset});
      }
      joins = true;
    }
  }

  std::vector<std::pair<std::string, Charset>> parts;
};

TEST(RemovalLogTest, TheConsoleGetsTheLineInItsOwnCharsetAndTheRestInCp866) {
  const std::string kEnd(testing::ConsoleLineEnd());
  PartsRecorder console;
  ConsoleRemovalSink sink;
  const std::string line = LongUtf8Line();
  sink.Report({Removal::kLineRule, line, "rule", RuleSource::kLineRules, 1, 0, 1, Charset::kUtf8});
  sink.Report(
      {Removal::kLineRule, "short", "rule", RuleSource::kLineRules, 1, 0, 1, Charset::kKoi8r});
  using Part = std::pair<std::string, Charset>;
  // The first is cut at 253 characters, after the 241st letter.
  EXPECT_EQ(console.parts, (std::vector<Part>{{"Deleted (f)\"", Charset::kCp866},
                                              {line.substr(0, 241 * 2), Charset::kUtf8},
                                              {kEnd, Charset::kCp866},
                                              {"Deleted (f)\"", Charset::kCp866},
                                              {"short", Charset::kKoi8r},
                                              {"\" cause of \"rule\"!" + kEnd, Charset::kCp866}}));
}

}  // namespace
}  // namespace quillet
