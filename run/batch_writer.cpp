// The serial loop drew the progress line for every input line and ran the
// stop rules after it; the writer plays the same lines in the same order.
// The pacer decides which lines are drawn, as it did there (a separator
// line and the last line always are), so the screen ends as if every line
// were drawn. The stop rules run after each message: a press is taken at
// most a message later than the serial loop took it, and what a stop leaves
// is the same, whole messages up to the stop.
#include "run/batch_writer.h"

#include <algorithm>
#include <limits>

#include "console/file_error.h"
#include "console/messenger.h"
#include "console_seam/console_device.h"
#include "ending/ctrl_break.h"
#include "engine/removal_log.h"
#include "platform/standard_streams.h"
#include "run/base_input.h"
#include "run/removal_report.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

// A failed write to the terminal: the device write fault, negated as the
// writer's codes are.
constexpr ResultCode kTerminalWriteFault = -160;

std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

BatchWriter::BatchWriter(RunState& state, const BatchServices& services, LineAppender& output,
                         const WriterSetup& setup)
    : state_(state),
      services_(services),
      output_(output),
      setup_(setup),
      show_progress_(services.progress != nullptr) {}

Verdict BatchWriter::Write(MessageBatch& batch) {
  if (batch.read_error != 0) {
    state_.ResultCode = static_cast<ResultCode>(-batch.read_error);
    state_.InputOrOutputFailed = true;
    ShowFileError(services_.messenger, kErrorReadingFile, state_.InputName, state_.ResultCode);
    return Verdict::kStop;
  }
  if (setup_.base != nullptr) setup_.base->ShowNotes(batch, state_, services_.messenger);
  if (!started_) {
    started_ = true;
    if (!WriteLeadingLine(batch.input_line_end)) return Verdict::kStop;
  }
  pending_begin_ = 0;
  pending_end_ = 0;
  const std::size_t count = batch.messages.size();
  for (std::size_t k = 0; k < count; ++k) {
    const FilteredMessage& message = batch.messages[k];
    state_.MessageStart = Clamped(line_ + 1);
    DrawLines(message, batch.text.Last() && k + 1 == count);
    state_.CurrentLine = Clamped(line_);
    if (message.lines > 0) ++state_.MessagesFiltered;
    if (k < batch.records_used) {
      MessageRecord& record = batch.records[k];
      record.number = state_.MessagesFiltered;
      record.first_line = state_.MessageStart;
      record.written = message.written;
    }
    if (message.cut_short) {
      // The serial loop showed what the passes reported, wrote nothing and
      // stopped on the press it then took.
      if (!FlushPending(batch)) return Verdict::kStop;
      PlayConsole(batch, k, k + 1);
      if (EndRequested()) return Verdict::kStop;
      (void)CtrlBreakPressed();
      ShowStop();
      return Verdict::kStop;
    }
    if (shared_) {
      if (!WriteMessages(batch, k, k + 1)) return Verdict::kStop;
    } else {
      pending_end_ = k + 1;
    }
    if (StopHere(batch)) return Verdict::kStop;
  }
  if (!FlushPending(batch)) return Verdict::kStop;
  // The output of the whole batch is in place: so is what --new remembers
  // of it. Only the end of the run waits for the disk.
  if (setup_.base != nullptr) setup_.base->SaveState(Flush::kNone);
  return Verdict::kContinue;
}

Verdict BatchWriter::Idle() {
  if (EndRequested()) return Verdict::kStop;
  services_.output.Flush();
  if (CtrlBreakPressed() || EscPressed()) {
    ShowStop();
    return Verdict::kStop;
  }
  return Verdict::kContinue;
}

bool BatchWriter::WriteLeadingLine(LineEnd input_end) {
  ResultCode code = 0;
  if (state_.DryRun) {
    // Nothing is written: the console keeps its place.
  } else if (setup_.terminal_output) {
    services_.output.Flush();
    code = services_.output.Write(kCrLf, Charset::kCp866) ? 0 : kTerminalWriteFault;
  } else {
    if (state_.OutputName.empty()) services_.output.Flush();
    code = output_.AppendBytes(LineEndText(input_end));
  }
  state_.ResultCode = code;
  if (code != 0) {
    ReportWriteError(code);
    return false;
  }
  platform::StandardStream console = platform::StandardStream::kError;
  (void)services_.output.TextStream(console);
  shared_ = setup_.terminal_output || output_.SharesTarget(console);
  services_.output.Collect(true);
  return true;
}

void BatchWriter::DrawLines(const FilteredMessage& message, bool last_message) {
  const std::int64_t first = line_ + 1;
  const std::int64_t end = line_ + message.lines;
  line_ = end;
  if (!show_progress_) return;
  for (std::int64_t line = first; line <= end; ++line) {
    const std::int64_t total =
        setup_.stream ? std::numeric_limits<std::int32_t>::max()
                      : std::max<std::int64_t>(static_cast<std::int64_t>(setup_.total_lines), line);
    const bool separator = line == first && message.opens_with_separator;
    const bool last = last_message && line == end;
    line_drawn_ = pacer_.ProgressDue(Clamped(line), Clamped(total)) || separator || last;
    if (line_drawn_) DrawProgress(line);
  }
}

void BatchWriter::DrawProgress(std::int64_t line) {
  services_.device.UseArea(ScreenArea::kProgressRow);
  if (setup_.stream) {
    services_.messenger.ProgressCount(Clamped(line));
  } else {
    const auto total = std::max<std::int64_t>(static_cast<std::int64_t>(setup_.total_lines), line);
    services_.messenger.Progress(Clamped(line), Clamped(total));
  }
}

void BatchWriter::PlayConsole(const MessageBatch& batch, std::size_t first, std::size_t end) {
  if (first >= end) return;
  TextSink& sink = services_.console;
  if (setup_.prepared_for != nullptr && &sink == setup_.prepared_for) {
    // Text prepared for a sink that shows no screen: the message area's
    // clearing before each message shows nothing between the messages
    // either.
    services_.device.UseArea(ScreenArea::kMessages);
    const std::size_t begin = batch.ConsoleBegin(first);
    sink.WritePrepared(
        std::string_view(batch.console).substr(begin, batch.messages[end - 1].console_end - begin));
    return;
  }
  for (std::size_t k = first; k < end; ++k) {
    services_.device.UseArea(ScreenArea::kMessages);
    services_.messenger.ShowPlain("");
    services_.messenger.ShowPlain("Filtering...");
    for (std::size_t e = batch.EventsBegin(k); e < batch.messages[k].events_end; ++e) {
      WriteLineTo(sink, RemovalLineText(batch.events[e]).Parts());
    }
  }
}

bool BatchWriter::WriteMessages(const MessageBatch& batch, std::size_t first, std::size_t end) {
  if (shared_) {
    for (std::size_t k = first; k < end; ++k) {
      PlayConsole(batch, k, k + 1);
      if (!WriteOne(batch, k)) return false;
    }
    return true;
  }
  if (state_.DryRun) {
    PlayConsole(batch, first, end);
    MessagesDone(batch, first, end);
    return true;
  }
  const std::size_t base = batch.OutputBegin(first);
  piece_ends_.clear();
  for (std::size_t k = first; k < end; ++k) {
    if (batch.messages[k].written) piece_ends_.push_back(batch.messages[k].output_end - base);
  }
  std::size_t written = 0;
  const ResultCode code =
      output_.AppendPieces(std::string_view(batch.output).substr(base), piece_ends_, written);
  if (code == 0) {
    if (!piece_ends_.empty()) state_.ResultCode = 0;
    PlayConsole(batch, first, end);
    MessagesDone(batch, first, end);
    return true;
  }
  // The console shows the messages up to the one that failed.
  std::size_t failed = first;
  for (std::size_t pieces = 0; failed < end; ++failed) {
    if (batch.messages[failed].written && pieces++ == written) break;
  }
  PlayConsole(batch, first, failed + 1);
  MessagesDone(batch, first, std::min(failed + 1, end), failed);
  ReportWriteError(code);
  return false;
}

bool BatchWriter::WriteOne(const MessageBatch& batch, std::size_t k) {
  const FilteredMessage& message = batch.messages[k];
  if (!message.written || state_.DryRun) {
    MessagesDone(batch, k, k + 1);
    return true;
  }
  const std::size_t begin = batch.OutputBegin(k);
  const std::string_view bytes =
      std::string_view(batch.output).substr(begin, message.output_end - begin);
  // Console text collected so far goes first, so that where both reach the
  // same place each message follows its removal lines.
  if (state_.OutputName.empty()) services_.output.Flush();
  const ResultCode code =
      setup_.terminal_output
          ? (services_.output.Write(bytes, message.charset) ? 0 : kTerminalWriteFault)
          : output_.AppendBytes(bytes);
  state_.ResultCode = code;
  if (code == 0) {
    MessagesDone(batch, k, k + 1);
    return true;
  }
  MessagesDone(batch, k, k + 1, k);
  ReportWriteError(code);
  return false;
}

bool BatchWriter::FlushPending(const MessageBatch& batch) {
  if (pending_begin_ == pending_end_) return true;
  const bool written = WriteMessages(batch, pending_begin_, pending_end_);
  pending_begin_ = pending_end_;
  return written;
}

bool BatchWriter::StopHere(const MessageBatch& batch) {
  const bool keys_due = pacer_.KeysDue();
  if (keys_due) {
    // What the screen shows keeps up with the messages.
    if (!FlushPending(batch)) return true;
    services_.output.Flush();
  }
  // SIGTERM and SIGHUP stop the batch here, between two messages, with
  // what was filtered so far written; the batch ends the program once the
  // workers are done.
  if (EndRequested()) {
    (void)FlushPending(batch);
    return true;
  }
  if (CtrlBreakPressed() || (keys_due && EscPressed())) {
    if (FlushPending(batch)) ShowStop();
    return true;
  }
  return false;
}

void BatchWriter::ShowStop() {
  if (show_progress_ && line_ > 0 && !line_drawn_) DrawProgress(line_);
  // On the progress row the stop message would scroll away with its own
  // line end: it goes below the screen, as the end steps' lines do.
  services_.device.UseArea(ScreenArea::kBelowScreen);
  services_.messenger.ShowPlain("");
  services_.messenger.ShowError("Process stopped by user!");
  state_.Stopped = true;
}

void BatchWriter::ReportRecords(const MessageBatch& batch, std::size_t first, std::size_t end,
                                std::size_t failed) const {
  RemovalReport* report = services_.report;
  if (report == nullptr) return;
  for (std::size_t k = first; k < end && k < batch.records_used; ++k) {
    // The empty message before a separator line that opens the input is
    // no message of the report.
    if (batch.messages[k].lines == 0) continue;
    if (k != failed) {
      report->Add(batch.records[k]);
      continue;
    }
    MessageRecord unwritten = batch.records[k];
    unwritten.written = false;
    report->Add(unwritten);
  }
}

void BatchWriter::MessagesDone(const MessageBatch& batch, std::size_t first, std::size_t end,
                               std::size_t failed) const {
  ReportRecords(batch, first, end, failed);
  if (setup_.base == nullptr || state_.DryRun) return;
  for (std::size_t k = first; k < end && k != failed; ++k) setup_.base->MessageDone(batch, k);
}

void BatchWriter::ReportWriteError(ResultCode code) {
  state_.ResultCode = code;
  state_.InputOrOutputFailed = true;
  // The reader of standard output has gone (a pipe into head): the batch
  // ends here as a filter's does, without an error line.
  if (state_.OutputName.empty() && platform::StandardOutputReaderGone()) return;
  ShowFileError(services_.messenger, kErrorWritingFile, state_.OutputName, code);
}

bool BatchWriter::EscPressed() {
  if (!services_.device.KeyWaiting()) return false;
  return services_.device.ReadKey() == kEscKey;
}

}  // namespace quillet
