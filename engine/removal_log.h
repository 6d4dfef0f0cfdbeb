// The console lines that report each removal of a line.
//
// Each is a bounded text: whatever goes beyond 255 bytes is cut off. The
// line texts are shown as they stand in the message, rules as they stand in
// their file.
#ifndef QUILLET_ENGINE_REMOVAL_LOG_H_
#define QUILLET_ENGINE_REMOVAL_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

enum class Removal {
  kServiceInfo,      // an ellipsis, tear or origin line
  kLineRule,         // a line rule matched the line
  kHardHeaderMatch,  // a hard header rule matched the line
  kHardHeaderAbove,  // the line stood above a hard header match
  kHardFooterMatch,  // a hard footer rule matched the line
  kHardFooterBelow,  // the line stood below a hard footer match
  kHardFooterStop,   // the line stopped a hard footer removal (it stays)
  kName,             // a name of the names list occurs in the line
};

// The report of `line`. `cause` is the rule line for the matches, the name
// for kName, and unused for the others.
std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause = {});

// The report of blank-line collapsing that removed `count` lines.
std::string CollapseLogLine(std::int32_t count);

}  // namespace quillet

#endif  // QUILLET_ENGINE_REMOVAL_LOG_H_
