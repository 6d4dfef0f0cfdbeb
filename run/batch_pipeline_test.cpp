// The batch in-process through its pipeline: any number of workers and any
// batch size give the output and the console text of a plain loop that
// reads the whole input, cuts it at separator lines and filters one message
// after another, and the same report; and the writer's stop rules for a
// message that a press cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console_seam/console_writer.h"
#include "ending/ctrl_break.h"
#include "engine/filter_engine.h"
#include "engine/removal_log.h"
#include "run/batch_filter.h"
#include "run/batch_input.h"
#include "run/batch_run.h"
#include "run/batch_services.h"
#include "run/batch_writer.h"
#include "run/removal_report.h"
#include "run/settings.h"
#include "storage/line_appender.h"
#include "storage/program_home.h"
#include "storage/text_lines.h"
#include "testing/crlf_lines.h"
#include "testing/fake_console.h"
#include "testing/sample_files.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

// How the console takes its text: shown by the writer from the events, as
// the terminal console does, or prepared by the workers, as a plain stream
// does.
enum class ConsoleText { kShown, kPrepared };

// Writes each removal's console line to `console`.
class LineSink final : public RemovalSink {
 public:
  explicit LineSink(TextSink& console) : console_(console) {}
  void Report(const RemovalEvent& event) override {
    WriteLineTo(console_, RemovalLineText(event).Parts());
  }

 private:
  TextSink& console_;
};

// The bytes of a text, read at once.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  ReadResult Read(char* buffer, std::size_t size, std::size_t& got) override {
    got = std::min(size, text_.size() - at_);
    std::memcpy(buffer, text_.data() + at_, got);
    at_ += got;
    return {};
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

class BatchPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CopySampleRules(dir_.path());
    saved_home_ = Home();
    ProgramHome home;
    home.dir = dir_.path();
    UseProgramHome(home);
  }
  void TearDown() override {
    UseProgramHome(saved_home_);
    SetCtrlBreakCountForTesting(0);
  }

  static void SetUpEngine(FilterEngine& engine) { SetUpBatchEngine(engine, Settings{}, nullptr); }

  struct Result {
    std::string output;
    std::string console;
    std::string report;
  };

  // The batch as the program runs it, with the console taking `text`, and
  // with a report when `report` says so.
  Result Batch(const std::string& input, ConsoleText text, std::size_t jobs,
               std::size_t batch_bytes, bool report = false) {
    dir_.Write("in.txt", input);
    (void)std::remove(dir_.File("out.txt").c_str());
    (void)std::remove(dir_.File("r.txt").c_str());
    testing::FakeConsole console(text == ConsoleText::kPrepared);
    RunState state;
    state.InputName = dir_.File("in.txt");
    state.OutputName = dir_.File("out.txt");
    state.Jobs = jobs;
    state.BatchBytes = batch_bytes;
    FilterEngine engine;
    SetUpBatchEngine(engine, Settings{}, &console.messenger);
    RemovalReport removal_report;
    if (report) {
      EXPECT_EQ(removal_report.Begin(dir_.File("r.txt"), state.InputName, DryRun::kNo, engine), 0);
    }
    RunBatch(state, console.Services(report ? &removal_report : nullptr), engine,
             TextInput(state.InputName));
    if (report) {
      EXPECT_EQ(removal_report.Finish(ReportEnd::kComplete, 0), 0);
    }
    ReleaseEngine(engine);
    EXPECT_FALSE(state.InputOrOutputFailed);
    return {dir_.Read("out.txt"), console.console.text,
            report ? dir_.Read("r.txt") : std::string()};
  }

  // The whole input read at once and filtered one message after another.
  Result PlainLoop(const std::string& input) {
    FilterEngine engine;
    SetUpEngine(engine);
    auto buffer = std::unique_ptr<char[]>(new char[input.size() + 1]);
    std::memcpy(buffer.get(), input.data(), input.size());
    LineList lines;
    const LineEnd first_end = AddTextLines(lines, std::move(buffer), input.size(), 0);
    const std::string line_end(LineEndText(first_end));
    testing::TextRecorder console;
    LineSink removals(console);
    Result result;
    result.output = line_end;
    const auto filter = [&](std::int32_t from, std::int32_t to) {
      for (const std::string_view text : {"", "Filtering..."}) {
        const TextPart part{text};
        WriteLineTo(console, {&part, 1});
      }
      LineListVar message;
      CopyRange(&lines, message, from, to);
      (void)ProcessMessage(engine, *message, InPlace::kYes, removals);
      if (message->Count() > 0 && message->GetLine(1) == "\f") message->DeleteLine(1);
      if (message->Count() == 0) return;
      for (std::int32_t p = 1; p <= message->Count(); ++p) {
        result.output += message->GetLine(p);
        result.output += line_end;
      }
      result.output += "\f" + line_end;
    };
    std::int32_t start = 1;
    for (std::int32_t line = 1; line <= lines.Count(); ++line) {
      const std::string_view text = lines.GetLine(line);
      if (!text.empty() && text.front() == '\f') {
        filter(start, line - 1);
        start = line;
      }
      if (line == lines.Count()) filter(start, line);
    }
    ReleaseEngine(engine);
    result.console = console.text;
    return result;
  }

  testing::TempDir dir_;
  ProgramHome saved_home_;
};

// Inputs built from the sample messages: every line end, stray Ctrl-Z and
// end padding, a separator first or last, and messages larger than a
// batch.
std::vector<std::string> Inputs() {
  const std::string sample = testing::ReadSample("messages.txt");
  std::vector<std::string> messages;
  for (std::size_t at = 0; at < sample.size();) {
    std::size_t next = sample.find("\r\n\f", at + 1);
    next = next == std::string::npos ? sample.size() : next + 2;
    messages.push_back(sample.substr(at, next - at));
    at = next;
  }
  const auto with_line_end = [](const std::string& text, const std::string& end) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        out += end;
        ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  std::mt19937 random(2024);
  std::vector<std::string> inputs;
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string input;
    for (int i = 0; i < 12; ++i) input += messages[random() % messages.size()];
    inputs.push_back(with_line_end(input, end));
  }
  // Mixed line ends, a CR LF at every place a batch may be cut, a Ctrl-Z
  // inside a line, a message of many blocks, a trailing separator and
  // padding.
  std::string mixed;
  for (int i = 0; i < 10; ++i) {
    const std::string ends[] = {"\r\n", "\n", "\r", "\n\r"};
    mixed += with_line_end(messages[random() % messages.size()], ends[random() % 4]);
  }
  mixed += "\fBig one\r\n" + std::string(9000, 'x') + "\r\nHello, All!\r\n";
  for (int i = 0; i < 300; ++i) mixed += "line " + std::to_string(i) + " \x1a of a long message\n";
  mixed += "\f\r\n\x1a\r\n\x1a";
  inputs.push_back(mixed);
  inputs.push_back("\f\r\nopened by a separator\r\n\f");
  inputs.push_back("");
  inputs.push_back("one line, no line end");
  return inputs;
}

TEST_F(BatchPipelineTest, EveryWorkerCountAndBatchSizeGivesWhatAPlainLoopGives) {
  for (const std::string& input : Inputs()) {
    SCOPED_TRACE(::testing::PrintToString(input.substr(0, 60)));
    const Result plain = PlainLoop(input);
    // The rules must remove lines, or the comparison proves little.
    if (input.size() > 1000) {
      ASSERT_NE(plain.console.find("Deleted ("), std::string::npos);
    }
    // The report of one worker reading the input in one batch; every
    // other run with a report must give it byte for byte.
    const std::string report = Batch(input, ConsoleText::kPrepared, 1, 0, true).report;
    ASSERT_NE(report.find("\nRun: complete.\n"), std::string::npos);
    for (const std::size_t jobs : {1, 3, 8}) {
      for (const std::size_t batch_bytes : {1, 7, 200, 4096, 0}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs) + ", batch bytes " +
                     std::to_string(batch_bytes));
        const Result shown = Batch(input, ConsoleText::kShown, jobs, batch_bytes);
        EXPECT_TRUE(shown.output == plain.output);
        EXPECT_TRUE(shown.console == plain.console);
        // With the report on: the console and the output as without it.
        const Result prepared = Batch(input, ConsoleText::kPrepared, jobs, batch_bytes, true);
        EXPECT_TRUE(prepared.output == plain.output);
        EXPECT_TRUE(prepared.console == plain.console);
        EXPECT_EQ(prepared.report, report);
        if (HasFailure()) return;
      }
    }
  }
}

// The writer meets a message that the filter flagged: a press was there
// while its passes ran. It shows what the passes reported, writes nothing
// of it, takes the press and stops.
TEST_F(BatchPipelineTest, TheWriterStopsBeforeAMessageThatAPressCutShort) {
  FilterEngine engine;
  SetUpEngine(engine);
  testing::FakeConsole console;
  FilterSetup filter_setup;
  filter_setup.engine = &engine;
  BatchFilter filter(filter_setup);
  RunState state;
  state.OutputName = dir_.File("out.txt");
  LineAppender output(state.OutputName);
  BatchWriter writer(state, console.Services(), output, WriterSetup{});

  const auto batch_of = [](const std::string& text) {
    TextSource bytes(text);
    MessageStream stream(bytes);
    auto batch = std::make_unique<MessageBatch>();
    EXPECT_TRUE(stream.Next(batch->text).ok());
    batch->input_line_end = stream.FirstLineEnd();
    return batch;
  };
  const std::unique_ptr<MessageBatch> first = batch_of("first\r\n");
  const std::unique_ptr<MessageBatch> second = batch_of("Subj : Test\r\nbody\r\n--- Editor\r\n");
  PipelineStop no_stop;
  filter.Filter(*first, no_stop);
  EXPECT_EQ(writer.Write(*first), Verdict::kContinue);
  EXPECT_EQ(dir_.Read("out.txt"), "\r\nfirst\r\n\f\r\n");

  SetCtrlBreakCountForTesting(1);
  filter.Filter(*second, no_stop);
  ASSERT_EQ(second->messages.size(), 1u);
  EXPECT_TRUE(second->messages[0].cut_short);
  console.console.text.clear();
  EXPECT_EQ(writer.Write(*second), Verdict::kStop);
  EXPECT_TRUE(state.Stopped);
  EXPECT_EQ(CtrlBreakCount(), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "\r\nfirst\r\n\f\r\n");
  EXPECT_EQ(console.console.text,
            testing::ConsoleNl("\nFiltering...\nDeleted (si)\"--- Editor\" as a service info!\n"
                               "\nProcess stopped by user!\n"));
  ReleaseEngine(engine);
}

}  // namespace
}  // namespace quillet
