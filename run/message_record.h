// One filtered message as the removal report takes it: where it stood in
// the input, how many lines went in and how many are left, and what the
// passes reported about it.
//
// The record owns copies of the texts the events named (cut to the bounded
// text length, as the console line cuts them), so it lives on after the
// passes and may travel from the thread that filtered the message to the
// one that writes the report, in input order.
#ifndef QUILLET_RUN_MESSAGE_RECORD_H_
#define QUILLET_RUN_MESSAGE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/removal_event.h"

namespace quillet {

// An event of the record; its texts lie in the record's block.
struct RemovalRecord {
  Removal kind = Removal::kServiceInfo;
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  std::int16_t item = 0;
  std::int32_t count = 1;
  std::size_t line_begin = 0;
  std::size_t line_size = 0;
  std::size_t cause_begin = 0;
  std::size_t cause_size = 0;
};

struct MessageRecord {
  std::int32_t number = 0;      // 1-based, in input order; empty messages have none
  std::int32_t first_line = 0;  // its first line's number in the input
  std::int32_t lines_in = 0;
  std::int32_t lines_out = 0;  // the lines the passes left
  // Whether the message is written (in a dry run: would be); false when
  // nothing but a bare form-feed line is left of it.
  bool written = false;
  std::vector<RemovalRecord> removals;
  std::string texts;

  // The event as the passes reported it, its views into `texts`.
  RemovalEvent Event(const RemovalRecord& removal) const;
  // Empties the record, keeping its memory for the next message.
  void Clear();
};

// Records every event into a record, and hands it on to `next` (when given)
// as it comes.
class MessageRecorder final : public RemovalSink {
 public:
  MessageRecorder(MessageRecord& record, RemovalSink* next) : record_(record), next_(next) {}
  void Report(const RemovalEvent& event) override;

 private:
  MessageRecord& record_;
  RemovalSink* next_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_MESSAGE_RECORD_H_
