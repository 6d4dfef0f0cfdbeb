// As with rules, only a name's first occurrence in the line counts, so one
// scan over all names gives each its position; the bounds, capital and
// length tests depend on the name's text alone. The name that removes the
// line is the passing text held by the earliest entry (and, within the
// entry, item), found without walking the list. A name must begin a word
// with a capital, so the scan looks from those word starts alone
// (first_occurrence.h) and asks whether a name found there occurs earlier
// only when it would otherwise remove the line.
#include "engine/name_set.h"

#include <algorithm>
#include <limits>

#include "engine/flags_word.h"
#include "engine/length_test.h"
#include "engine/match_fold.h"
#include "parallel/parallel_for.h"
#include "text/char_class.h"
#include "text/text_case.h"
#include "text/trimming.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr CharClass kNotBefore = kLetterChars | kDigitChars;
constexpr CharClass kNotAfter = kLetterChars | kDigitChars | CharClass::Of(">");

// The least number of entries worth a thread of their own.
constexpr std::size_t kEntriesPerPart = std::size_t{1} << 15;

constexpr std::int64_t kNoName = std::numeric_limits<std::int64_t>::max();

// What a look from the word starts may cost, in steps, before the line is
// scanned whole instead: a few steps a byte.
constexpr std::int64_t kWorkPerByte = 4;
constexpr std::int64_t kWorkPerLine = 64;

}  // namespace

NameSet::NameSet(LineList* names) : raw_(names) {
  // Each entry's names folded, made in parts side by side: a part keeps the
  // names of its entries one after another.
  struct Prepared {
    std::int32_t entry;
    std::int16_t item;
    std::size_t end;  // of the name in the part's names
  };
  struct Part {
    std::string names;
    std::vector<Prepared> items;
  };
  const std::size_t parts = PartCount(raw_.Count(), kEntriesPerPart);
  std::vector<Part> prepared(parts);
  ForEachPart(raw_.Count(), parts, [&](std::size_t k, std::size_t from, std::size_t to) {
    Part& part = prepared[k];
    std::string folded;  // reused for every entry
    for (std::size_t i = from; i < to; ++i) {
      FoldInto(raw_.Line(i), folded);
      const std::string_view trimmed = Trim(folded);
      if (trimmed.empty() || trimmed.front() == ';') continue;
      for (std::int16_t item = 1; item <= 2; ++item) {
        const std::string_view name = Trim(ListItem(folded, item));
        if (name.empty()) continue;
        part.names += name;
        part.items.push_back(Prepared{static_cast<std::int32_t>(i + 1), item, part.names.size()});
      }
    }
  });

  // The names go into the table in list order.
  struct Name {
    std::int32_t added;
    std::int32_t entry;
    std::int16_t item;
  };
  std::vector<Name> added;
  added.reserve(raw_.Count());
  table_.Reserve(raw_.Count(), raw_.Bytes());
  for (const Part& part : prepared) {
    std::size_t begin = 0;
    for (const Prepared& item : part.items) {
      const std::string_view name = std::string_view(part.names).substr(begin, item.end - begin);
      begin = item.end;
      added.push_back(Name{table_.Add(name), item.entry, item.item});
    }
  }
  table_.Build(&kFoldMap);
  for (std::vector<std::int32_t>& first : first_entry_) {
    first.assign(static_cast<std::size_t>(table_.TextCount()), 0);
  }
  for (const Name& name : added) {  // in list order: the first entry counts
    std::int32_t& first =
        first_entry_[name.item - 1][static_cast<std::size_t>(table_.TextOf(name.added))];
    if (first == 0) first = name.entry;
  }
}

NameSet::~NameSet() = default;

template <typename IsFirst>
std::int64_t NameSet::Decide(std::string_view line, int first_item, int last_item,
                             std::uint8_t sensitivity, const FirstOccurrences& scan,
                             IsFirst&& is_first) const {
  // Entries and items in one order: entry * 2 + item - 1.
  std::int64_t best = kNoName;
  // Folding keeps letters, digits and '>' in their classes, so the bounds
  // are tested on the line.
  for (const TextId id : scan.Found()) {
    std::int64_t order = kNoName;
    for (int item = first_item; item <= last_item; ++item) {
      const std::int32_t entry = first_entry_[item - 1][static_cast<std::size_t>(id)];
      if (entry != 0) order = std::min<std::int64_t>(order, std::int64_t{entry} * 2 + item - 1);
    }
    if (order >= best) continue;
    const auto at = static_cast<std::size_t>(scan.FirstPosition(id) - 1);
    const std::size_t end = at + table_.TextLength(id);
    if (at > 0 && kNotBefore.Contains(line[at - 1])) continue;
    if (end < line.size() && kNotAfter.Contains(line[end])) continue;
    if (!IsUpperChar(line[at])) continue;
    if (!PassesLengthTest(table_.TextLength(id), line.size(), sensitivity)) continue;
    if (!is_first(id, at)) continue;
    best = order;
  }
  return best;
}

NameMatch NameSet::FirstMatch(std::string_view line, FilterFlags flags, std::uint8_t sensitivity,
                              FirstOccurrences& scan) const {
  MatchLine& match_line = scan.Line();
  match_line.Reset(line);
  return FirstMatch(match_line, flags, sensitivity, scan);
}

NameMatch NameSet::FirstMatch(MatchLine& line, FilterFlags flags, std::uint8_t sensitivity,
                              FirstOccurrences& scan) const {
  const int first_item = HasFlags(flags, kFirstName) ? 1 : 2;
  const int last_item = HasFlags(flags, kSecondName) ? 2 : 1;
  if (first_item > last_item) return {};

  const std::string_view text = line.Text();
  std::int64_t best = kNoName;
  bool decided = false;
  if (line.Path() != MatchPath::kFullScan) {
    std::int64_t work = kWorkPerByte * static_cast<std::int64_t>(text.size()) + kWorkPerLine;
    if (table_.ScanStarts(text, line.CapitalStarts(), scan, work)) {
      best = Decide(text, first_item, last_item, sensitivity, scan, [&](TextId id, std::size_t at) {
        return !table_.OccursBefore(id, at, line.FoldedOnce(), work);
      });
      decided = work >= 0;
    }
  }
  if (!decided) {
    table_.Scan(text, scan);
    best = Decide(text, first_item, last_item, sensitivity, scan, [](TextId, std::size_t) {
      return true;  // the scan gives every first occurrence
    });
  }
  if (best == kNoName) return {};
  return NameMatch{static_cast<std::int32_t>(best / 2), static_cast<std::int16_t>(best % 2 + 1)};
}

std::string_view NameSet::NameText(NameMatch match) const {
  if (match.entry < 1 || match.entry > static_cast<std::int32_t>(raw_.Count())) return {};
  return Trim(ListItem(raw_.Line(static_cast<std::size_t>(match.entry - 1)), match.item));
}

}  // namespace quillet
