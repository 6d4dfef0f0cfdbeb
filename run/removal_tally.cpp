#include "run/removal_tally.h"

#include <numeric>

namespace quillet {

RemovalCode CodeOf(Removal kind) {
  switch (kind) {
    case Removal::kHardHeaderMatch:
    case Removal::kHardHeaderAbove:
      return RemovalCode::kHh;
    case Removal::kHardFooterMatch:
    case Removal::kHardFooterBelow:
    case Removal::kHardFooterStop:
      return RemovalCode::kHf;
    case Removal::kName:
      return RemovalCode::kNm;
    case Removal::kLineRule:
      return RemovalCode::kF;
    case Removal::kServiceInfo:
      return RemovalCode::kSi;
    case Removal::kBlankRun:
      return RemovalCode::kOb;
    case Removal::kControlLine:
      return RemovalCode::kKl;
  }
  return RemovalCode::kSi;
}

std::string_view CodeLabel(RemovalCode code) {
  constexpr std::array<std::string_view, kRemovalCodeCount> kLabels = {"hh", "hf", "nm", "f",
                                                                       "si", "ob", "kl"};
  return kLabels[static_cast<std::size_t>(code)];
}

RemovalTally::RemovalTally(const std::array<std::int32_t, kRuleSourceCount>& list_lines) {
  for (std::size_t i = 0; i < kRuleSourceCount; ++i) {
    by_entry_[i].assign(static_cast<std::size_t>(list_lines[i] > 0 ? list_lines[i] : 0) + 1, 0);
  }
}

void RemovalTally::Add(const MessageRecord& record) {
  ++messages_in_;
  if (record.written) ++messages_out_;
  lines_in_ += record.lines_in;
  lines_out_ += record.lines_out;
  for (const RemovalRecord& removal : record.removals) {
    if (removal.kind == Removal::kHardFooterStop) ++stop_lines_;
    by_code_[static_cast<std::size_t>(CodeOf(removal.kind))] += removal.count;
    std::vector<std::int64_t>& entries = by_entry_[static_cast<std::size_t>(removal.source)];
    if (removal.entry > 0 && static_cast<std::size_t>(removal.entry) < entries.size()) {
      entries[static_cast<std::size_t>(removal.entry)] += removal.count;
    }
  }
}

std::int64_t RemovalTally::RemovedInAll() const {
  return std::accumulate(by_code_.begin(), by_code_.end(), std::int64_t{0});
}

std::int64_t RemovalTally::EntryRemoved(RuleSource source, std::int32_t position) const {
  const std::vector<std::int64_t>& entries = by_entry_[static_cast<std::size_t>(source)];
  if (position < 1 || static_cast<std::size_t>(position) >= entries.size()) return 0;
  return entries[static_cast<std::size_t>(position)];
}

}  // namespace quillet
