// One batch of the input on its way through the batch's pipeline: the whole
// messages that the reader cut (storage/message_stream.h), and what a
// filter worker made of each of them for the writer (run/batch_filter.h,
// run/batch_writer.h).
//
// Everything a message leaves for the writer lies in the batch, one message
// after another: its removal events (their texts are views into the batch's
// bytes and into the engine's lists, valid while the batch is not reused),
// its output bytes, and its console text where the console takes text
// prepared away from it, and with a report the record of each message. A batch object is reused for
// batch after batch and keeps its memory, so that the pipeline's memory does not grow with the
// input.
#ifndef QUILLET_RUN_MESSAGE_BATCH_H_
#define QUILLET_RUN_MESSAGE_BATCH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bases/base_source.h"
#include "bases/new_state.h"
#include "engine/removal_event.h"
#include "run/message_record.h"
#include "storage/message_stream.h"
#include "storage/text_lines.h"
#include "text/charset.h"
#include "text/short_text.h"

namespace quillet {

// A message as the writer takes it. The ranges of its events, its output
// bytes and its console text end where the message's own fields say and
// begin where those of the message before it end.
struct FilteredMessage {
  // Its input lines: 0 only for the empty message before a separator line
  // that opens the input.
  std::int32_t lines = 0;
  bool opens_with_separator = false;  // its first line is a separator line
  std::int32_t lines_left = 0;        // the lines the passes left
  // Whether anything of it goes to the output (not for a message of which
  // the passes left nothing but a bare form-feed line).
  bool written = false;
  // A stop arrived while it was filtered, which may have cut its passes
  // short: it is never written, and the batch stops before it.
  bool cut_short = false;
  // The charset its output is shown in on a terminal.
  Charset charset = Charset::kCp866;
  std::size_t events_end = 0;
  std::size_t output_end = 0;
  std::size_t console_end = 0;
};

struct MessageBatch {
  TextBatch text;
  // The read failed here (its code): the batch holds nothing else.
  ResultCode read_error = 0;
  // How the input's first line ends: the output's lines end so.
  LineEnd input_line_end = LineEnd::kNone;
  // From a base (run/base_input.h): the number and fingerprint of each
  // message in the batch, in order, and the damaged messages passed over.
  std::vector<BaseMark> base_marks;
  std::vector<SourceNote> base_notes;

  // Made by the filter worker.
  std::vector<std::string_view> lines;
  std::vector<FilteredMessage> messages;
  std::vector<RemovalEvent> events;
  std::string output;
  std::string console;
  // With a report: one record per message, the removals the worker
  // recorded; the writer numbers them and hands them to the report. The
  // records keep their memory from batch to batch (`records_used` of them
  // belong to this batch).
  std::vector<MessageRecord> records;
  std::size_t records_used = 0;

  // The ranges of message `k`.
  std::size_t EventsBegin(std::size_t k) const { return k == 0 ? 0 : messages[k - 1].events_end; }
  std::size_t OutputBegin(std::size_t k) const { return k == 0 ? 0 : messages[k - 1].output_end; }
  std::size_t ConsoleBegin(std::size_t k) const { return k == 0 ? 0 : messages[k - 1].console_end; }
};

}  // namespace quillet

#endif  // QUILLET_RUN_MESSAGE_BATCH_H_
