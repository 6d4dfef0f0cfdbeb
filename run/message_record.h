// One filtered message as the removal report takes it: where it stood in
// the input, how many lines went in and how many are left, and what the
// passes reported about it.
//
// The record owns the removal lines of the events (bounded texts, as the
// console shows them), so it lives on after the passes and may travel from
// the thread that filtered the message to the one that writes the console
// and the report, in input order.
#ifndef QUILLET_RUN_MESSAGE_RECORD_H_
#define QUILLET_RUN_MESSAGE_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console_seam/console_writer.h"
#include "engine/removal_event.h"

namespace quillet {

// A removal of the record: what the tally needs of its event, and where the
// pieces of its removal line lie in the record's block, one after another:
// the text before the line and the text after it in code page 866, the line
// (at most its first 255 characters) in its message's charset.
struct RemovalRecord {
  Removal kind = Removal::kServiceInfo;
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  std::int32_t count = 1;
  Charset charset = Charset::kCp866;
  std::size_t text_begin = 0;
  std::size_t head_size = 0;
  std::size_t line_size = 0;
  std::size_t tail_size = 0;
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
  std::string texts;

  // The pieces of the removal line of `removal`, as WriteOutLn takes them.
  std::array<TextPart, 3> Parts(const RemovalRecord& removal) const;
  // The three pieces as one text: the removal line itself when its line is
  // code page 866.
  std::string_view Text(const RemovalRecord& removal) const {
    return std::string_view(texts).substr(
        removal.text_begin, removal.head_size + removal.line_size + removal.tail_size);
  }
  // Empties the record, keeping its memory for the next message.
  void Clear();
};

// Whether a recorder also writes each removal line to the console.
enum class Echo { kNone, kConsole };

// Records every event into a record as it comes, its removal line made once:
// with Echo::kConsole that line is also written with WriteOutLn, the line
// in its own charset, as ConsoleRemovalSink writes it.
class MessageRecorder final : public RemovalSink {
 public:
  MessageRecorder(MessageRecord& record, Echo echo) : record_(record), echo_(echo) {}
  void Report(const RemovalEvent& event) override;

 private:
  MessageRecord& record_;
  Echo echo_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_MESSAGE_RECORD_H_
