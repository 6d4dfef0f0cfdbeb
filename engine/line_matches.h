// The rule and name matches of the lines in a message's windows, kept from
// the pass that found them for the passes after it. The line rules and the
// names test both windows, and the windows of a short message share lines:
// such a line is scanned once for each list that tests it.
#ifndef QUILLET_ENGINE_LINE_MATCHES_H_
#define QUILLET_ENGINE_LINE_MATCHES_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/filter_flags.h"
#include "engine/first_occurrence.h"
#include "engine/match_line.h"
#include "engine/name_set.h"
#include "engine/rule_set.h"

namespace quillet {

class LineMatches {
 public:
  // The most lines of each window whose matches are kept.
  static constexpr std::int32_t kMostKept = 4096;

  // Keeps the matches of the lines of origin 1 to `last` (the header
  // window), and of origin `first` to `last` (the footer window); lines
  // outside both are looked at anew each time.
  void KeepHeader(std::int32_t last);
  void KeepFooter(std::int32_t first, std::int32_t last);

  // What rules.FirstMatch and names.FirstMatch give for `line`, whose origin
  // is `origin`, looked up when a pass found it before.
  std::int32_t RuleMatch(const RuleSet& rules, std::int32_t origin, MatchLine& line,
                         std::uint8_t sensitivity, FirstOccurrences& scan);
  NameMatch NameMatchOf(const NameSet& names, std::int32_t origin, MatchLine& line,
                        FilterFlags flags, std::uint8_t sensitivity, FirstOccurrences& scan);

 private:
  static constexpr std::size_t kRuleSlots = 4;
  struct Entry {
    std::array<const RuleSet*, kRuleSlots> sets{};
    std::array<std::int32_t, kRuleSlots> rules{};
    const NameSet* names = nullptr;
    FilterFlags name_flags = 0;
    NameMatch name;
  };

  Entry* Slot(std::int32_t origin);

  std::vector<Entry> header_;  // origins 1, 2, ...
  std::vector<Entry> footer_;  // origins footer_first_, ...
  std::int32_t footer_first_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_LINE_MATCHES_H_
