// The counts of a run's removals, taken from one message record after
// another: messages and lines in and out, removed lines per kind, and per
// entry of each rule and names list the lines it removed.
//
// A line that a hard header or hard footer cut removed counts for the rule
// that started the cut; a hard footer's stop line stays and counts as no
// removal (it is counted apart), and so does a line a content guard kept.
// Every count is the events' own count of removed lines, so that the
// removed lines add up to the lines in minus the lines out. For each entry
// the tally also keeps the first kListedPerEntry of its removals and kept
// lines, a cut as one, for the report to list under it.
#ifndef QUILLET_RUN_REMOVAL_TALLY_H_
#define QUILLET_RUN_REMOVAL_TALLY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/removal_event.h"
#include "run/message_record.h"

namespace quillet {

// The kinds of removal lines, as their lines name them.
enum class RemovalCode : std::uint8_t { kHh, kHf, kNm, kF, kSi, kOb, kKl };
inline constexpr std::size_t kRemovalCodeCount = 7;

// The kind that the removal line of `kind` names ("(hh)" for both hard
// header removals, ...).
RemovalCode CodeOf(Removal kind);
// "hh", "hf", "nm", "f", "si", "ob", "kl".
std::string_view CodeLabel(RemovalCode code);

// The lists that name their entries, by RuleSource.
inline constexpr std::size_t kRuleSourceCount = 6;

// A removal or kept line of an entry, as the report lists it.
struct ListedRemoval {
  std::int32_t message = 0;
  std::int32_t first_line = 0;  // in the input
  std::int32_t last_line = 0;
  std::int32_t count = 0;  // lines removed; 0 for a kept line
  bool kept = false;
  std::string quoted;  // the line, or a cut's first and last line, quoted
};

// What one entry of a list did.
struct EntryTally {
  std::int64_t removed = 0;  // lines
  std::int64_t kept = 0;     // lines kept by a content guard
  std::vector<ListedRemoval> listed;
  // Beyond the listed ones: the lines they removed, the lines kept.
  std::int64_t more_removed = 0;
  std::int64_t more_kept = 0;
};

class RemovalTally {
 public:
  static constexpr std::size_t kListedPerEntry = 20;

  // `list_lines`: for each RuleSource, the number of lines of its list,
  // which the entry positions of the events lie within.
  explicit RemovalTally(const std::array<std::int32_t, kRuleSourceCount>& list_lines = {});

  void Add(const MessageRecord& record);

  std::int64_t messages_in() const { return messages_in_; }
  std::int64_t messages_out() const { return messages_out_; }
  std::int64_t lines_in() const { return lines_in_; }
  std::int64_t lines_out() const { return lines_out_; }
  std::int64_t Removed(RemovalCode code) const { return by_code_[static_cast<std::size_t>(code)]; }
  // The lines a content guard kept, by the kind of the test that found them.
  std::int64_t Kept(RemovalCode code) const {
    return kept_by_code_[static_cast<std::size_t>(code)];
  }
  std::int64_t RemovedInAll() const;
  // Hard footer stop lines: matched, and kept.
  std::int64_t stop_lines() const { return stop_lines_; }
  // The lines the entry at `position` of `source`'s list removed; 0 for a
  // position outside the list.
  std::int64_t EntryRemoved(RuleSource source, std::int32_t position) const;
  // All of it; an empty tally for a position outside the list.
  const EntryTally& Entry(RuleSource source, std::int32_t position) const;

 private:
  std::int64_t messages_in_ = 0;
  std::int64_t messages_out_ = 0;
  std::int64_t lines_in_ = 0;
  std::int64_t lines_out_ = 0;
  std::int64_t stop_lines_ = 0;
  std::array<std::int64_t, kRemovalCodeCount> by_code_{};
  std::array<std::int64_t, kRemovalCodeCount> kept_by_code_{};
  // Index 0 of each stays unused: positions count from 1.
  std::array<std::vector<EntryTally>, kRuleSourceCount> by_entry_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_REMOVAL_TALLY_H_
