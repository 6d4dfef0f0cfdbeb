#include "run/message_record.h"

#include "engine/removal_log.h"
#include "run/report_text.h"

namespace quillet {

void MessageRecord::Clear() {
  number = 0;
  first_line = 0;
  lines_in = 0;
  lines_out = 0;
  written = false;
  removals.clear();
  report_lines.clear();
}

void MessageRecorder::Report(const RemovalEvent& event) {
  record_.removals.push_back(RemovalRecord{
      .kind = event.kind, .source = event.source, .entry = event.entry, .count = event.count});
  AppendReportLine(RemovalLineText(event).Parts(), record_.report_lines);
}

}  // namespace quillet
