#include "engine/skip_set.h"

#include <string>

#include "support/text_case.h"
#include "support/trimming.h"

namespace quillet {

SkipSet::SkipSet(LineList* skip) {
  const std::int32_t count = skip != nullptr ? skip->Count() : 0;
  for (std::int32_t position = 1; position <= count; ++position) {
    const std::string_view entry = skip->GetLine(position);
    if (Trim(entry).empty()) continue;
    scanner_.Add(UpperStr(entry));
  }
  // The line is upper-cased already; upper-casing it again would change
  // nothing.
  scanner_.Build();
}

bool SkipSet::Protects(std::string_view folded_line) const {
  return scanner_.AnyOccurs(folded_line);
}

}  // namespace quillet
