#include "testing/removal_recorder.h"

namespace quillet::testing {

std::ostream& operator<<(std::ostream& out, const RecordedRemoval& removal) {
  return out << "{kind " << static_cast<int>(removal.kind) << " line '" << removal.line
             << "' cause '" << removal.cause << "' source " << static_cast<int>(removal.source)
             << " entry " << removal.entry << " item " << removal.item << " count " << removal.count
             << "}";
}

void RemovalRecorder::Report(const RemovalEvent& event) {
  events_.push_back({event.kind, std::string(event.line), std::string(event.cause), event.source,
                     event.entry, event.item, event.count});
  positions_.push_back(event.position);
}

}  // namespace quillet::testing
