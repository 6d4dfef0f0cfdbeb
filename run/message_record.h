// One filtered message as the removal report takes it: where it stood in
// the input, how many lines went in and how many are left, and what the
// passes reported about it.
//
// The report lists a message's removals in input order, a cut (the lines a
// hard header or hard footer match took with it) as one item, so the
// record keeps items rather than events: a line removed or kept, a cut, a
// stop line, a collapse of blank runs. The record owns the texts of its
// items, made ready for the report (UTF-8, control bytes in caret
// notation, the form feed shown by name) by the thread that filtered the
// message, so that the thread that writes the report in input order only
// numbers and appends them and adds up their counts.
#ifndef QUILLET_RUN_MESSAGE_RECORD_H_
#define QUILLET_RUN_MESSAGE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/removal_event.h"

namespace quillet {

// An item of a message's listing.
struct RemovalRecord {
  // Of the item's first event: a hard header or hard footer match for a
  // cut.
  Removal kind = Removal::kServiceInfo;
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  // The lines it removed: 0 for a stop line and for a kept line.
  std::int32_t count = 1;
  // The positions in the message (1-based) of its first and its last line
  // in input order; 0 for a collapse of blank runs.
  std::int32_t first = 0;
  std::int32_t last = 0;
  // In the record's texts: the removal line without its line numbers, and
  // the item's line (a cut's first and last line) in double quotes.
  std::size_t line_at = 0;
  std::size_t line_size = 0;
  std::size_t quoted_at = 0;
  std::size_t quoted_size = 0;
};

struct MessageRecord {
  std::int32_t number = 0;      // 1-based, in input order; empty messages have none
  std::int32_t first_line = 0;  // its first line's number in the input
  std::int32_t lines_in = 0;
  std::int32_t lines_out = 0;  // the lines the passes left
  // Whether the message is written (in a dry run: would be); false when
  // nothing but a bare form-feed line is left of it, or its write failed.
  bool written = false;
  // In the order the passes reported them.
  std::vector<RemovalRecord> removals;
  std::string texts;

  std::string_view LineText(const RemovalRecord& removal) const {
    return std::string_view(texts).substr(removal.line_at, removal.line_size);
  }
  std::string_view QuotedText(const RemovalRecord& removal) const {
    return std::string_view(texts).substr(removal.quoted_at, removal.quoted_size);
  }

  // Empties the record, keeping its memory for the next message.
  void Clear();
};

// Records every event into a record as it comes: a line above a hard
// header match or below a hard footer match joins the cut of its match.
class MessageRecorder final : public RemovalSink {
 public:
  explicit MessageRecorder(MessageRecord& record) : record_(record) {}
  void Report(const RemovalEvent& event) override;

 private:
  // Writes the texts of the last item anew from the parts kept below.
  void WriteTexts();

  MessageRecord& record_;
  // The texts of the last item, in UTF-8: the line (for a cut its first
  // and its last line), and what stands before and after them in its
  // removal line.
  std::string head_;
  std::string top_;
  std::string bottom_;
  std::string tail_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_MESSAGE_RECORD_H_
