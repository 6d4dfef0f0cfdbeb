// The batch loop walks the input lines once. A separator line (first byte a
// form feed) completes the message before it and becomes the first line of
// the next; the last line of the file completes the last message, also when
// it is a separator itself. Each message is copied into a list of its own,
// filtered in place, followed by a form-feed line and appended to the output,
// whose lines end as the input's first line does. A bare form-feed line
// that survives at the top of a message is not written (the form-feed line
// after the message before already separates it), and a message left with
// no line at all is not written either.
//
// The progress line and the Esc key cost a terminal write and a system call;
// they are drawn and polled when the pacer says the visible text would
// change or a moment has passed, and the progress line always for a
// separator line, the last line and before a stop, so the screen ends as if
// it were drawn after every line.
#include "run/batch_run.h"

#include <cstdlib>

#include "console/console_start.h"
#include "console/messenger.h"
#include "console/redraw_pacer.h"
#include "engine/filter_engine.h"
#include "engine/message_charset.h"
#include "run/command_line.h"
#include "run/message_record.h"
#include "run/run_report.h"
#include "run/settings.h"
#include "storage/line_appender.h"
#include "storage/program_home.h"
#include "storage/text_file.h"
#include "support/console_device.h"
#include "support/ctrl_break.h"
#include "support/error_text.h"
#include "support/number_text.h"

namespace quillet {
namespace {

constexpr char kFormFeed = '\f';
constexpr std::uint32_t kEngineFlags = 1279;
// A failed write to the terminal: the device write fault, negated as the
// writer's codes are.
constexpr ResultCode kTerminalWriteFault = -160;

// Filtered text shown on a terminal is shown as its glyphs, from its
// message's charset; everywhere else it keeps its bytes.
ResultCode WriteOutput(const RunState& state, LineAppender& output, LineList* lines,
                       Charset charset) {
  // Console text collected so far goes first, so that where both reach the
  // same place each message follows its removal lines.
  if (state.OutputName.empty()) FlushConsole();
  if (!state.OutputName.empty() || !StandardOutputIsTerminal()) return output.Append(lines);
  std::string text;
  for (std::int32_t p = 1; p <= lines->Count(); ++p) {
    text += lines->GetLine(p);
    text += "\r\n";
  }
  return WriteToStandardOutput(text, charset) ? 0 : kTerminalWriteFault;
}

// Appends `lines` to the output. A failure is reported and remembered, and
// ends the batch (false): the output keeps the whole messages before it.
bool AppendToOutput(RunState& state, Messenger& messenger, LineAppender& output, LineList* lines,
                    Charset charset = Charset::kCp866) {
  state.ResultCode = WriteOutput(state, output, lines, charset);
  if (state.ResultCode == 0) return true;
  state.InputOrOutputFailed = true;
  ReportFileError(messenger, "Error writing file ", state.OutputName, state.ResultCode);
  return false;
}

// Standard input is a stream: its progress line counts the lines, as it
// will once the input is filtered while it is still being read.
enum class InputLength { kKnown, kStream };

void DrawProgress(Messenger& messenger, InputLength length, std::int32_t current,
                  std::int32_t total) {
  Device().Window(1, 25, 80, 25);
  Device().GotoXY(1, 1);
  if (length == InputLength::kStream) {
    messenger.ProgressCount(current);
  } else {
    messenger.Progress(current, total);
  }
}

// Filters the message of the lines from MessageStart to `last` and writes
// it (unless the run is dry). With a report, the removals are recorded into
// `record` as they are shown, and the record goes to the report; without
// one nothing is recorded or counted. False when the output failed: the
// batch ends.
bool FilterAndWrite(RunState& state, Messenger& messenger, FilterEngine& engine,
                    LineAppender& output, std::int32_t last, MessageRecord& record) {
  Device().Window(1, 1, 80, 24);
  Device().ClearWindow();
  Device().GotoXY(1, 1);
  messenger.ShowPlain("");
  messenger.ShowPlain("Filtering...");
  CopyRange(state.InputLines.get(), state.MessageLines, state.MessageStart, last);
  // Only a terminal shows the message in its charset, which the passes may
  // take away with its kludge.
  const Charset charset = state.OutputName.empty() && StandardOutputIsTerminal()
                              ? MessageCharset(*state.MessageLines, engine.DefaultCharset)
                              : Charset::kCp866;
  LineList& message = *state.MessageLines;
  const std::int32_t lines_in = message.Count();
  if (lines_in > 0) ++state.MessagesFiltered;
  RemovalReport* report = RunReport();
  if (report == nullptr) {
    ProcessMessage(engine, message, InPlace::kYes);
  } else {
    record.Clear();
    MessageRecorder recorder(record, Echo::kConsole);
    ProcessMessage(engine, message, InPlace::kYes, recorder);
  }
  // A stop that arrived meanwhile may have cut the passes short (the hard
  // header and footer removal ends at a press): such a message is neither
  // written nor reported, and the stop test after it ends the batch.
  const bool cut_short = StopRequested();
  const std::int32_t lines_out = message.Count();
  const std::string_view form_feed_line(&kFormFeed, 1);
  if (message.Count() > 0 && message.GetLine(1) == form_feed_line) message.DeleteLine(1);
  const bool written = message.Count() > 0;
  bool output_ok = true;
  if (!cut_short && written && !state.DryRun) {
    message.AddLine(form_feed_line);
    output_ok = AppendToOutput(state, messenger, output, &message, charset);
  }
  FreeList(state.MessageLines);
  if (report != nullptr && lines_in > 0 && !cut_short) {
    record.number = state.MessagesFiltered;
    record.first_line = state.MessageStart;
    record.lines_in = lines_in;
    record.lines_out = lines_out;
    record.written = written && output_ok;
    report->Add(record);
  }
  return output_ok;
}

}  // namespace

void ReportFileError(Messenger& messenger, std::string_view what, std::string_view name,
                     ResultCode code) {
  messenger.ShowError(std::string(what) + "\"" + std::string(name) + "\" #" + RealToStr(code, 1) +
                      "!");
  messenger.ShowError("(" + ErrorText(static_cast<std::int16_t>(std::abs(code))) + ")");
}

bool EscPressed() {
  if (!Device().KeyWaiting()) return false;
  return Device().ReadKey() == 27;
}

void InitRunEngine(FilterEngine& engine, Messenger* messenger) {
  InitEngine(engine, Home().dir, "", messenger);
}

void RunBatch(RunState& state, Messenger& messenger, FilterEngine& engine,
              const Settings& settings) {
  InitRunEngine(engine, &messenger);
  SetLimits(engine, settings.max_header_size, settings.max_footer_size, EngineSensitivity(settings),
            settings.ps_list, kEngineFlags);
  engine.KeepControlLines = settings.keep_control_lines;
  engine.DefaultCharset = settings.message_charset;
  LoadAllRules(engine);
  if (!state.ReportName.empty() &&
      !StartRunReport(state.ReportName, state.InputName, state.DryRun ? DryRun::kYes : DryRun::kNo,
                      engine, messenger)) {
    state.InputOrOutputFailed = true;
  }
  HonourEndRequest();

  const InputLength length =
      state.InputName == kStandardStreamName ? InputLength::kStream : InputLength::kKnown;
  LineEnd input_end = LineEnd::kNone;
  state.ResultCode = length == InputLength::kStream
                         ? ReadStandardInput(state.InputLines, kOpenRead, input_end)
                         : ReadLines(state.InputName, state.InputLines, kOpenRead, input_end);
  HonourEndRequest();
  if (state.ResultCode != 0) {
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    ReportFileError(messenger, "Error reading file ", state.InputName, state.ResultCode);
    return;
  }

  // The output always gains one empty line ahead of the first message.
  LineAppender output(state.OutputName, LineEndText(input_end));
  if (!state.DryRun) {
    NewList(state.MessageLines);
    state.MessageLines->AddLine("");
    const bool output_open = AppendToOutput(state, messenger, output, state.MessageLines.get());
    FreeList(state.MessageLines);
    if (!output_open) return;
  }
  MessageRecord record;

  LineList& input = *state.InputLines;
  const std::int32_t total = input.Count();
  RedrawPacer pacer;
  CollectConsoleText(true);
  state.MessageStart = 1;
  for (state.CurrentLine = 1; state.CurrentLine <= total; ++state.CurrentLine) {
    const std::string_view line = input.GetLine(state.CurrentLine);
    const bool separator = !line.empty() && line.front() == kFormFeed;
    const bool last = state.CurrentLine == total;
    // A completed message clears the rows above; the progress row must show
    // this line by then, as it would with a redraw after every line.
    const bool drawn = pacer.ProgressDue(state.CurrentLine, total) || separator || last;
    if (drawn) DrawProgress(messenger, length, state.CurrentLine, total);

    if (separator) {
      if (!FilterAndWrite(state, messenger, engine, output, state.CurrentLine - 1, record)) break;
      state.MessageStart = state.CurrentLine;
    }
    if (last && !FilterAndWrite(state, messenger, engine, output, state.CurrentLine, record)) break;

    const bool keys_due = pacer.KeysDue();
    if (keys_due) FlushConsole();
    // SIGTERM and SIGHUP end the program here, between two lines.
    HonourEndRequest();
    if (CtrlBreakPressed() || (keys_due && EscPressed())) {
      if (!drawn) DrawProgress(messenger, length, state.CurrentLine, total);
      // In the one-row window of the progress line the stop message would
      // scroll away with its own line end: it goes below the whole screen's
      // last row, as the end steps' lines do.
      Device().Window(1, 1, 80, 25);
      Device().GotoXY(1, 25);
      messenger.ShowPlain("");
      messenger.ShowError("Process stopped by user!");
      state.Stopped = true;
      break;
    }
  }
  CollectConsoleText(false);
}

}  // namespace quillet
