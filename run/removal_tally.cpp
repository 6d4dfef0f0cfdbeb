#include "run/removal_tally.h"

#include <numeric>

namespace quillet {

RemovalCode CodeOf(Removal kind) {
  switch (kind) {
    case Removal::kHardHeaderMatch:
    case Removal::kHardHeaderAbove:
    case Removal::kKeptHardHeader:
      return RemovalCode::kHh;
    case Removal::kHardFooterMatch:
    case Removal::kHardFooterBelow:
    case Removal::kHardFooterStop:
    case Removal::kKeptHardFooter:
      return RemovalCode::kHf;
    case Removal::kName:
    case Removal::kKeptName:
      return RemovalCode::kNm;
    case Removal::kLineRule:
    case Removal::kKeptLineRule:
      return RemovalCode::kF;
    case Removal::kServiceInfo:
    case Removal::kKeptServiceInfo:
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
    by_entry_[i].assign(static_cast<std::size_t>(list_lines[i] > 0 ? list_lines[i] : 0) + 1,
                        EntryTally{});
  }
}

void RemovalTally::Add(const MessageRecord& record) {
  ++messages_in_;
  if (record.written) ++messages_out_;
  lines_in_ += record.lines_in;
  lines_out_ += record.lines_out;
  for (const RemovalRecord& removal : record.removals) {
    if (removal.kind == Removal::kHardFooterStop) ++stop_lines_;
    const auto code = static_cast<std::size_t>(CodeOf(removal.kind));
    const bool kept = IsKept(removal.kind);
    by_code_[code] += removal.count;
    if (kept) ++kept_by_code_[code];
    std::vector<EntryTally>& entries = by_entry_[static_cast<std::size_t>(removal.source)];
    if (removal.entry <= 0 || static_cast<std::size_t>(removal.entry) >= entries.size()) continue;
    EntryTally& entry = entries[static_cast<std::size_t>(removal.entry)];
    entry.removed += removal.count;
    if (kept) ++entry.kept;
    // A match that removed nothing (a hard footer match that is its own
    // stop line) is no removal to list.
    if (removal.count == 0 && !kept) continue;
    if (entry.listed.size() < kListedPerEntry) {
      entry.listed.push_back(ListedRemoval{.message = record.number,
                                           .first_line = record.first_line + removal.first - 1,
                                           .last_line = record.first_line + removal.last - 1,
                                           .count = removal.count,
                                           .kept = kept,
                                           .quoted = std::string(record.QuotedText(removal))});
    } else {
      entry.more_removed += removal.count;
      if (kept) ++entry.more_kept;
    }
  }
}

std::int64_t RemovalTally::RemovedInAll() const {
  return std::accumulate(by_code_.begin(), by_code_.end(), std::int64_t{0});
}

std::int64_t RemovalTally::EntryRemoved(RuleSource source, std::int32_t position) const {
  return Entry(source, position).removed;
}

const EntryTally& RemovalTally::Entry(RuleSource source, std::int32_t position) const {
  static const EntryTally kNone;
  const std::vector<EntryTally>& entries = by_entry_[static_cast<std::size_t>(source)];
  if (position < 1 || static_cast<std::size_t>(position) >= entries.size()) return kNone;
  return entries[static_cast<std::size_t>(position)];
}

}  // namespace quillet
