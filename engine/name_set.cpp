// As with rules, only a name's first occurrence in the line counts, so one
// scan over all names gives each its position; the bounds, capital and
// length tests depend on the name's text alone. The name that removes the
// line is the passing text held by the earliest entry (and, within the
// entry, item), found without walking the list.
#include "engine/name_set.h"

#include <algorithm>
#include <limits>

#include "engine/length_test.h"
#include "engine/match_fold.h"
#include "support/char_class.h"
#include "support/flags_word.h"
#include "support/text_case.h"
#include "support/trimming.h"
#include "support/word_split.h"

namespace quillet {
namespace {

constexpr CharClass kNotBefore = kLetterChars | kDigitChars;
constexpr CharClass kNotAfter = kLetterChars | kDigitChars | CharClass::Of(">");

}  // namespace

NameSet::NameSet(LineList* names) {
  const std::int32_t count = names != nullptr ? names->Count() : 0;
  raw_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t entry = 1; entry <= count; ++entry) {
    raw_.emplace_back(names->GetLine(entry));
    const std::string folded = FoldForMatch(raw_.back());
    const std::string_view trimmed = Trim(folded);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    for (std::int16_t item = 1; item <= 2; ++item) {
      const std::string_view name = Trim(ListItem(folded, item));
      if (name.empty()) continue;
      const auto id = static_cast<std::size_t>(scanner_.Add(name));
      std::vector<std::int32_t>& first = first_entry_[item - 1];
      if (id >= first.size()) first.resize(id + 1, 0);
      if (first[id] == 0) first[id] = entry;
    }
  }
  scanner_.Build(&kFoldMap);
  for (std::vector<std::int32_t>& first : first_entry_) {
    first.resize(static_cast<std::size_t>(scanner_.TextCount()), 0);
  }
}

NameSet::~NameSet() = default;

NameMatch NameSet::FirstMatch(std::string_view line, FilterFlags flags,
                              std::uint8_t sensitivity) const {
  const int first_item = HasFlags(flags, kFirstName) ? 1 : 2;
  const int last_item = HasFlags(flags, kSecondName) ? 2 : 1;
  if (first_item > last_item) return {};

  // Entries and items in one order: entry * 2 + item - 1.
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  std::int64_t best = kNone;
  // The scanner folds the line as it reads it; folding keeps letters,
  // digits and '>' in their classes, so the bounds are tested on the line.
  scanner_.Scan(line);
  for (const TextId id : scanner_.Found()) {
    std::int64_t order = kNone;
    for (int item = first_item; item <= last_item; ++item) {
      const std::int32_t entry = first_entry_[item - 1][static_cast<std::size_t>(id)];
      if (entry != 0) order = std::min<std::int64_t>(order, std::int64_t{entry} * 2 + item - 1);
    }
    if (order >= best) continue;
    const auto at = static_cast<std::size_t>(scanner_.FirstPosition(id) - 1);
    const std::size_t end = at + scanner_.TextLength(id);
    if (at > 0 && kNotBefore.Contains(line[at - 1])) continue;
    if (end < line.size() && kNotAfter.Contains(line[end])) continue;
    if (!IsUpperChar(line[at])) continue;
    if (!PassesLengthTest(scanner_.TextLength(id), line.size(), sensitivity)) continue;
    best = order;
  }
  if (best == kNone) return {};
  return NameMatch{static_cast<std::int32_t>(best / 2), static_cast<std::int16_t>(best % 2 + 1)};
}

std::string_view NameSet::NameText(NameMatch match) const {
  if (match.entry < 1 || match.entry > static_cast<std::int32_t>(raw_.size())) return {};
  return Trim(ListItem(raw_[static_cast<std::size_t>(match.entry - 1)], match.item));
}

}  // namespace quillet
