// A names list prepared for matching.
//
// Each line of a names file holds up to two names separated by "," or ";";
// a line that begins with ";" after its blanks is a comment. A name removes
// a message line when it occurs in the line as a whole word whose first
// letter is a capital in the message, and is long enough against the line.
#ifndef QUILLET_ENGINE_NAME_SET_H_
#define QUILLET_ENGINE_NAME_SET_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter_flags.h"
#include "engine/first_occurrence.h"
#include "engine/raw_lines.h"
#include "lists/line_list.h"

namespace quillet {

// Which name of which entry matched: entry 0 for none.
struct NameMatch {
  std::int32_t entry = 0;  // 1-based position in the names list
  std::int16_t item = 0;   // 1 or 2
};

class NameSet {
 public:
  // The entries of `names`, in its order; nullptr gives a set without names.
  explicit NameSet(LineList* names);
  ~NameSet();
  NameSet(const NameSet&) = delete;
  NameSet& operator=(const NameSet&) = delete;

  // The first name, in the order of the entries and within an entry of its
  // items, that removes the line: the first name when `flags` has
  // kFirstName, the second when it has kSecondName. The name, folded, is
  // looked for in the line folded once; its first occurrence must not follow
  // a letter or digit nor be followed by a letter, digit or '>', its first
  // letter must be a capital in `line` itself, and it must pass the length
  // test at `sensitivity`. The scan's results go into `scan`, which belongs
  // to the calling thread: the set itself does not change, so threads may
  // share it.
  NameMatch FirstMatch(std::string_view line, FilterFlags flags, std::uint8_t sensitivity,
                       FirstOccurrences& scan) const;
  // The same for the line of `line`, looked at in the way it says; its
  // folded form is made in it once for all the lists that test it.
  NameMatch FirstMatch(MatchLine& line, FilterFlags flags, std::uint8_t sensitivity,
                       FirstOccurrences& scan) const;

  // The name of a match as it stands in its entry, trimmed of blanks.
  std::string_view NameText(NameMatch match) const;

 private:
  // The first name of the found texts, given whether text `id` found at
  // `at` (0-based) has its first occurrence there.
  template <typename IsFirst>
  std::int64_t Decide(std::string_view line, int first_item, int last_item,
                      std::uint8_t sensitivity, const FirstOccurrences& scan,
                      IsFirst&& is_first) const;

  RawLines raw_;
  FirstOccurrenceTable table_;
  // For each text of the table and each item number, the first entry
  // holding that text as that item (0 for none).
  std::vector<std::int32_t> first_entry_[2];
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_NAME_SET_H_
