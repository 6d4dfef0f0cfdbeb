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

namespace quillet {

// The report of `line`. `cause` is the rule line for the matches, the name
// for kName, and unused for the others. Not for kBlankRun.
std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause = {});

// The report of blank-line collapsing that removed `count` lines.
std::string CollapseLogLine(std::int32_t count);

// The report of any event.
std::string RemovalLogLine(const RemovalEvent& event);

// Writes the report of each event with WriteOutLn.
class ConsoleRemovalSink final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_REMOVAL_LOG_H_
