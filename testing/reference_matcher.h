// The plain matcher: rules, names and skip entries tried one at a time, in
// list order, exactly as the line rule pass describes its tests. The engine's
// prepared sets must give the same answers; the equivalence tests check them
// against this on generated input.
#ifndef QUILLET_TESTING_REFERENCE_MATCHER_H_
#define QUILLET_TESTING_REFERENCE_MATCHER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter_flags.h"

namespace quillet::testing {

// The 1-based position of the first rule line that removes `line` (folded
// once and handed to MatchRule with the unquoted and folded rule, then the
// length test), 0 when none.
std::int32_t ReferenceFirstRule(const std::vector<std::string>& rules, std::string_view line,
                                std::uint8_t sensitivity);

struct ReferenceNameMatch {
  std::int32_t entry = 0;  // 0 for none
  std::int16_t item = 0;
  std::string name;  // the item of the raw entry, trimmed
};

ReferenceNameMatch ReferenceFirstName(const std::vector<std::string>& names, std::string_view line,
                                      FilterFlags flags, std::uint8_t sensitivity);

// Whether an entry protects the origin line `line` (folded inside).
bool ReferenceSkipProtects(const std::vector<std::string>& skip, std::string_view line);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_REFERENCE_MATCHER_H_
