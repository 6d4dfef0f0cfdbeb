#include "engine/line_matches.h"

#include <algorithm>

namespace quillet {

void LineMatches::KeepHeader(std::int32_t last) {
  header_.assign(static_cast<std::size_t>(std::clamp(last, 0, kMostKept)), Entry{});
}

void LineMatches::KeepFooter(std::int32_t first, std::int32_t last) {
  footer_first_ = std::max(first, 1);
  footer_.assign(static_cast<std::size_t>(std::clamp(last - footer_first_ + 1, 0, kMostKept)),
                 Entry{});
}

LineMatches::Entry* LineMatches::Slot(std::int32_t origin) {
  if (origin >= 1 && static_cast<std::size_t>(origin) <= header_.size()) {
    return &header_[static_cast<std::size_t>(origin - 1)];
  }
  const std::int32_t at = origin - footer_first_;
  if (at >= 0 && static_cast<std::size_t>(at) < footer_.size()) {
    return &footer_[static_cast<std::size_t>(at)];
  }
  return nullptr;
}

std::int32_t LineMatches::RuleMatch(const RuleSet& rules, std::int32_t origin, MatchLine& line,
                                    std::uint8_t sensitivity, FirstOccurrences& scan) {
  Entry* entry = Slot(origin);
  if (entry == nullptr) return rules.FirstMatch(line, sensitivity, scan);
  for (std::size_t i = 0; i < kRuleSlots; ++i) {
    if (entry->sets[i] == &rules) return entry->rules[i];
    if (entry->sets[i] == nullptr) {
      entry->sets[i] = &rules;
      entry->rules[i] = rules.FirstMatch(line, sensitivity, scan);
      return entry->rules[i];
    }
  }
  return rules.FirstMatch(line, sensitivity, scan);
}

NameMatch LineMatches::NameMatchOf(const NameSet& names, std::int32_t origin, MatchLine& line,
                                   FilterFlags flags, std::uint8_t sensitivity,
                                   FirstOccurrences& scan) {
  Entry* entry = Slot(origin);
  // The names test looks at the name bits of the flags only.
  if (entry == nullptr) return names.FirstMatch(line, flags, sensitivity, scan);
  if (entry->names == &names && entry->name_flags == (flags & kBothNames)) return entry->name;
  entry->names = &names;
  entry->name_flags = flags & kBothNames;
  entry->name = names.FirstMatch(line, flags, sensitivity, scan);
  return entry->name;
}

}  // namespace quillet
