#include "run/message_record.h"

#include "engine/removal_log.h"
#include "text/charset_convert.h"
#include "text/short_text.h"

namespace quillet {

std::array<TextPart, 3> MessageRecord::Parts(const RemovalRecord& removal) const {
  const std::string_view block = std::string_view(texts).substr(removal.text_begin);
  return {TextPart{block.substr(0, removal.head_size)},
          TextPart{block.substr(removal.head_size, removal.line_size), removal.charset},
          TextPart{block.substr(removal.head_size + removal.line_size, removal.tail_size)}};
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
  const RemovalLogParts parts = RemovalLogPartsOf(event);
  // No console line shows more of a line than the bounded length.
  const std::string_view line =
      parts.line.substr(0, CharsPrefixSize(parts.line, parts.charset, kShortTextMax));
  if (echo_ == Echo::kConsole) {
    WriteOutLn({TextPart{parts.head}, TextPart{line, parts.charset}, TextPart{parts.tail}});
  }
  std::string& texts = record_.texts;
  record_.removals.push_back(RemovalRecord{.kind = event.kind,
                                           .source = event.source,
                                           .entry = event.entry,
                                           .count = event.count,
                                           .charset = parts.charset,
                                           .text_begin = texts.size(),
                                           .head_size = parts.head.size(),
                                           .line_size = line.size(),
                                           .tail_size = parts.tail.size()});
  texts += parts.head;
  texts += line;
  texts += parts.tail;
}

}  // namespace quillet
