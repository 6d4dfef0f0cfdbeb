// A message's lines are views into the batch's bytes from the reader's
// split to the output: the worker's list of the message holds views only
// and is reused for every message, and the passes report lines and rule
// texts as views, so the removal events kept for the writer copy no text.
#include "run/batch_filter.h"

#include <optional>

#include "ending/ctrl_break.h"
#include "engine/message_charset.h"
#include "engine/removal_log.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

constexpr std::string_view kFormFeedLine(&kFormFeed, 1);
// The console lines that open each message's report, as the writer's
// Messenger shows them (ShowPlain).
constexpr std::string_view kFilteringLines[] = {"", "Filtering..."};

bool IsSeparator(std::string_view line) { return !line.empty() && line.front() == kFormFeed; }

// Takes the passes' reports for the writer: the events, the console lines
// prepared for the console's sink, or both; and with `recorder` the
// message's record for the report.
class CollectingSink final : public RemovalSink {
 public:
  CollectingSink(const FilterSetup& setup, MessageBatch& batch, RemovalSink* recorder)
      : setup_(setup), batch_(batch), recorder_(recorder) {}
  void Report(const RemovalEvent& event) override {
    if (setup_.keep_events) batch_.events.push_back(event);
    if (setup_.console != nullptr) PrepareRemovalLine(*setup_.console, event, batch_.console);
    if (recorder_ != nullptr) recorder_->Report(event);
  }

 private:
  const FilterSetup& setup_;
  MessageBatch& batch_;
  RemovalSink* recorder_;
};

}  // namespace

void BatchFilter::Filter(MessageBatch& batch, const PipelineStop& stop) {
  batch.lines.clear();
  batch.messages.clear();
  batch.events.clear();
  batch.output.clear();
  batch.console.clear();
  batch.records_used = 0;
  (void)AppendLineViews(batch.text.Text(), batch.lines);
  const std::string_view line_end =
      setup_.terminal_output ? kCrLf : LineEndText(batch.input_line_end);
  const std::vector<std::string_view>& lines = batch.lines;
  // A separator line that opens the input ends an empty first message.
  if (batch.text.First() && !lines.empty() && IsSeparator(lines.front())) {
    FilterMessage(batch, 0, 0, line_end);
  }
  std::size_t first = 0;
  for (std::size_t i = 1; i <= lines.size(); ++i) {
    if (i < lines.size() && !IsSeparator(lines[i])) continue;
    if (stop.Requested()) return;
    FilterMessage(batch, first, i, line_end);
    first = i;
  }
}

void BatchFilter::FilterMessage(MessageBatch& batch, std::size_t first, std::size_t end,
                                std::string_view line_end) {
  FilteredMessage message;
  message.lines = static_cast<std::int32_t>(end - first);
  message.opens_with_separator = end > first && IsSeparator(batch.lines[first]);
  if (setup_.console != nullptr) {
    for (const std::string_view text : kFilteringLines) {
      const TextPart part{text};
      PrepareLine(*setup_.console, {&part, 1}, batch.console);
    }
  }

  message_.ClearList();
  message_.Reserve(message.lines);
  for (std::size_t i = first; i < end; ++i) message_.AddView(batch.lines[i]);
  // Only a terminal shows the message in its charset, which the passes may
  // take away with its kludge.
  if (setup_.terminal_output)
    message.charset = MessageCharset(message_, setup_.engine->DefaultCharset,
                                     MessageCharsetOrder(*setup_.engine));
  MessageRecord* record = nullptr;
  std::optional<MessageRecorder> recorder;
  if (setup_.record) {
    if (batch.records.size() == batch.records_used) batch.records.emplace_back();
    record = &batch.records[batch.records_used++];
    record->Clear();
    record->lines_in = message.lines;
    recorder.emplace(*record);
  }
  CollectingSink sink(setup_, batch, recorder ? &*recorder : nullptr);
  (void)ProcessMessage(*setup_.engine, scan_, message_, InPlace::kYes, sink);
  // A stop that arrived meanwhile may have cut the passes short (the hard
  // header and footer removal end at a press).
  message.cut_short = StopRequested();

  const std::int32_t left = message_.Count();
  message.lines_left = left;
  if (record != nullptr) record->lines_out = left;
  // The form-feed line written after every message separates this one
  // already.
  const std::int32_t from = left > 0 && message_.GetLine(1) == kFormFeedLine ? 2 : 1;
  message.written = from <= left;
  if (message.written) {
    for (std::int32_t p = from; p <= left; ++p) {
      batch.output += message_.GetLine(p);
      batch.output += line_end;
    }
    batch.output += kFormFeedLine;
    batch.output += line_end;
  }
  message.events_end = batch.events.size();
  message.output_end = batch.output.size();
  message.console_end = batch.console.size();
  batch.messages.push_back(message);
}

}  // namespace quillet
