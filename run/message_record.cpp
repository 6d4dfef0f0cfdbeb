#include "run/message_record.h"

#include <string_view>

#include "support/short_text.h"

namespace quillet {

RemovalEvent MessageRecord::Event(const RemovalRecord& removal) const {
  const std::string_view block(texts);
  return RemovalEvent{.kind = removal.kind,
                      .line = block.substr(removal.line_begin, removal.line_size),
                      .cause = block.substr(removal.cause_begin, removal.cause_size),
                      .source = removal.source,
                      .entry = removal.entry,
                      .item = removal.item,
                      .count = removal.count};
}

void MessageRecord::Clear() {
  number = 0;
  first_line = 0;
  lines_in = 0;
  lines_out = 0;
  written = false;
  removals.clear();
  texts.clear();
}

void MessageRecorder::Report(const RemovalEvent& event) {
  // No removal line shows more of a text than the bounded length.
  const std::string_view line = CutView(event.line);
  const std::string_view cause = CutView(event.cause);
  std::string& texts = record_.texts;
  RemovalRecord removal{.kind = event.kind,
                          .source = event.source,
                          .entry = event.entry,
                          .item = event.item,
                          .count = event.count,
                          .line_begin = texts.size(),
                          .line_size = line.size()};
  texts += line;
  removal.cause_begin = texts.size();
  removal.cause_size = cause.size();
  texts += cause;
  record_.removals.push_back(removal);
  if (next_ != nullptr) next_->Report(event);
}

}  // namespace quillet
