// The console lines that report each removal of a line, and the sink that
// writes them.
//
// Each is a bounded text: whatever goes beyond 255 bytes is cut off. The
// line texts are shown as they stand in the message, rules as they stand in
// their file.
#ifndef QUILLET_ENGINE_REMOVAL_LOG_H_
#define QUILLET_ENGINE_REMOVAL_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/removal_event.h"
#include "support/charset.h"

namespace quillet {

// The report of `line`. `cause` is the rule line for the matches, the name
// for kName, and unused for the others. Not for kBlankRun.
std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause = {});

// The report of blank-line collapsing that removed `count` lines.
std::string CollapseLogLine(std::int32_t count);

// The report of any event, all in code page 866: a line in another charset
// is shown as its cp866 form, the cut falling after a character.
std::string RemovalLogLine(const RemovalEvent& event);

// The report of an event in the pieces that differ in charset: the text
// before the line and the text after it (at most 255 bytes) are code page
// 866, the line is the event's whole, in its charset (empty for kBlankRun,
// whose report is all in `tail`). Joined and cut they are the report; to
// show it in another charset, convert each piece from its own.
struct RemovalLogParts {
  std::string_view head;
  std::string_view line;
  Charset charset = Charset::kCp866;
  std::string tail;
};
RemovalLogParts RemovalLogPartsOf(const RemovalEvent& event);

// Writes the report of each event with WriteOutLn, the line converted from
// its own charset.
class ConsoleRemovalSink final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_REMOVAL_LOG_H_
