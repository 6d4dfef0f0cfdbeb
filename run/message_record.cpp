#include "run/message_record.h"

#include "engine/removal_log.h"
#include "support/console_writer.h"

namespace quillet {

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
  const std::string line = RemovalLogLine(event);
  if (echo_ == Echo::kConsole) WriteOutLn(line);
  std::string& texts = record_.texts;
  record_.removals.push_back(RemovalRecord{.kind = event.kind,
                                           .source = event.source,
                                           .entry = event.entry,
                                           .count = event.count,
                                           .text_begin = texts.size(),
                                           .text_size = line.size()});
  texts += line;
}

}  // namespace quillet
