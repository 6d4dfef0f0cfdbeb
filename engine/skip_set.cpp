#include "engine/skip_set.h"

#include <string>

#include "engine/match_fold.h"
#include "text/text_case.h"
#include "text/trimming.h"

namespace quillet {

SkipSet::SkipSet(LineList* skip) {
  const std::int32_t count = skip != nullptr ? skip->Count() : 0;
  std::size_t bytes = 0;
  for (std::int32_t position = 1; position <= count; ++position) {
    bytes += skip->GetLine(position).size();
  }
  table_.Reserve(static_cast<std::size_t>(count), bytes);
  std::string upper;  // reused for every entry
  for (std::int32_t position = 1; position <= count; ++position) {
    const std::string_view entry = skip->GetLine(position);
    if (Trim(entry).empty()) continue;
    upper.assign(entry);
    UpperInPlace(upper);
    table_.Add(upper);
  }
  // The scanner folds the line as it reads it; upper-casing the folded line
  // again would change nothing.
  table_.Build(&kFoldMap);
}

bool SkipSet::Protects(std::string_view line) const { return table_.AnyOccurs(line); }

}  // namespace quillet
