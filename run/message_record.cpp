#include "run/message_record.h"

#include "engine/removal_log.h"
#include "run/report_text.h"

namespace quillet {
namespace {

// Whether `event` goes on the cut that `last` began.
bool ContinuesCut(const RemovalRecord& last, const RemovalEvent& event) {
  const bool header =
      last.kind == Removal::kHardHeaderMatch && event.kind == Removal::kHardHeaderAbove;
  const bool footer = last.kind == Removal::kHardFooterMatch && last.count > 0 &&
                      event.kind == Removal::kHardFooterBelow;
  return (header || footer) && last.source == event.source && last.entry == event.entry;
}

}  // namespace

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
  std::vector<RemovalRecord>& removals = record_.removals;
  if (!removals.empty() && ContinuesCut(removals.back(), event)) {
    RemovalRecord& cut = removals.back();
    cut.count += event.count;
    if (event.kind == Removal::kHardHeaderAbove) {
      // The match is the cut's last line; each line above it becomes its
      // first.
      if (cut.first == cut.last) bottom_ = top_;
      cut.first = event.position;
      top_.clear();
      AppendReportedLine(event.line, event.charset, top_);
    } else {
      cut.last = event.position;
      bottom_.clear();
      AppendReportedLine(event.line, event.charset, bottom_);
    }
    record_.texts.resize(cut.line_at);
    WriteTexts();
    return;
  }
  removals.push_back(RemovalRecord{.kind = event.kind,
                                   .source = event.source,
                                   .entry = event.entry,
                                   .count = event.count,
                                   .first = event.position,
                                   .last = event.position});
  const RemovalLogParts parts = RemovalLogPartsOf(event);
  head_.clear();
  AppendInUtf8(parts.head, head_);
  top_.clear();
  AppendReportedLine(parts.line, parts.charset, top_);
  bottom_.clear();
  tail_.clear();
  AppendInUtf8(parts.tail, tail_);
  WriteTexts();
}

void MessageRecorder::WriteTexts() {
  RemovalRecord& item = record_.removals.back();
  std::string& texts = record_.texts;
  const bool cut = item.first != item.last;
  item.line_at = texts.size();
  texts += head_;
  texts += top_;
  if (cut) {
    texts += "\" ... \"";
    texts += bottom_;
  }
  texts += tail_;
  item.line_size = texts.size() - item.line_at;
  item.quoted_at = texts.size();
  if (item.kind != Removal::kBlankRun) {
    texts += '"';
    texts += top_;
    texts += '"';
    if (cut) {
      texts += " ... \"";
      texts += bottom_;
      texts += '"';
    }
  }
  item.quoted_size = texts.size() - item.quoted_at;
}

}  // namespace quillet
