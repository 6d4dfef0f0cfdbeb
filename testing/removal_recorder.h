// A removal sink that keeps a copy of every event it is given.
#ifndef QUILLET_TESTING_REMOVAL_RECORDER_H_
#define QUILLET_TESTING_REMOVAL_RECORDER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/removal_event.h"

namespace quillet::testing {

// An event with its texts copied.
struct RecordedRemoval {
  Removal kind = Removal::kServiceInfo;
  std::string line;
  std::string cause;
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  std::int16_t item = 0;
  std::int32_t count = 1;

  bool operator==(const RecordedRemoval&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RecordedRemoval& removal);

class RemovalRecorder final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override;

  const std::vector<RecordedRemoval>& Events() const { return events_; }
  // Where the line of each event stood in the message (RemovalEvent::position).
  const std::vector<std::int32_t>& Positions() const { return positions_; }
  void Clear() {
    events_.clear();
    positions_.clear();
  }

 private:
  std::vector<RecordedRemoval> events_;
  std::vector<std::int32_t> positions_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_REMOVAL_RECORDER_H_
