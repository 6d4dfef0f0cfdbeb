// One filtered message as the removal report takes it: where it stood in
// the input, how many lines went in and how many are left, and what the
// passes reported about it.
//
// The record owns the removal lines of the events, made ready for the
// report (UTF-8, as the console shows them) by the thread that filtered the
// message, so that the thread that writes the report in input order only
// appends them and adds up their counts.
#ifndef QUILLET_RUN_MESSAGE_RECORD_H_
#define QUILLET_RUN_MESSAGE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/removal_event.h"

namespace quillet {

// A removal of the record: what the tally needs of its event.
struct RemovalRecord {
  Removal kind = Removal::kServiceInfo;
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  std::int32_t count = 1;
};

struct MessageRecord {
  std::int32_t number = 0;      // 1-based, in input order; empty messages have none
  std::int32_t first_line = 0;  // its first line's number in the input
  std::int32_t lines_in = 0;
  std::int32_t lines_out = 0;  // the lines the passes left
  // Whether the message is written (in a dry run: would be); false when
  // nothing but a bare form-feed line is left of it, or its write failed.
  bool written = false;
  std::vector<RemovalRecord> removals;
  // The removal line of each removal, one after another, as the report
  // holds them: in UTF-8, each ending with LF.
  std::string report_lines;

  // Empties the record, keeping its memory for the next message.
  void Clear();
};

// Records every event into a record as it comes, its removal line made
// ready for the report.
class MessageRecorder final : public RemovalSink {
 public:
  explicit MessageRecorder(MessageRecord& record) : record_(record) {}
  void Report(const RemovalEvent& event) override;

 private:
  MessageRecord& record_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_MESSAGE_RECORD_H_
