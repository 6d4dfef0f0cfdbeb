// A rule list prepared for matching.
//
// The rules of a rule file are prepared once, when the file is loaded: each
// line is unquoted when it stands in double quotes, folded, tested for a
// comment (";" after the blanks), and split at the token "@Num". A line that
// is blank after unquoting, a comment, or a rule that begins with "@Num"
// never matches. Matching a message line then asks the whole list at once.
#ifndef QUILLET_ENGINE_RULE_SET_H_
#define QUILLET_ENGINE_RULE_SET_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/first_occurrence.h"
#include "engine/raw_lines.h"
#include "lists/line_list.h"

namespace quillet {

class RuleSet {
 public:
  // A set without rules.
  RuleSet();
  // The rules of `rules`, in its order; nullptr gives a set without rules.
  explicit RuleSet(LineList* rules);
  ~RuleSet();
  RuleSet(const RuleSet&) = delete;
  RuleSet& operator=(const RuleSet&) = delete;

  // The position in the list (1-based) of the first rule, in list order,
  // that matches the line (MatchRule of the prepared rule and the line) and
  // passes the length test at `sensitivity`; 0 when no rule does.
  // `line` is the message line as it stands; the set compares it folded
  // twice, as MatchRule compares the line that the pass has folded. The
  // scan's results go into `scan`, which belongs to the calling thread: the
  // set itself does not change, so threads may share it.
  std::int32_t FirstMatch(std::string_view line, std::uint8_t sensitivity,
                          FirstOccurrences& scan) const;
  // The same for the line of `line`, looked at in the way it says; its
  // folded forms are made in it once for all the lists that test it.
  std::int32_t FirstMatch(MatchLine& line, std::uint8_t sensitivity, FirstOccurrences& scan) const;

  // The rule line at `position` as it stands in the list.
  std::string_view RuleText(std::int32_t position) const;
  std::int32_t LineCount() const { return static_cast<std::int32_t>(raw_.Count()); }

 private:
  // What a text of the scanner stands for when it is found at a word start:
  // the first rule without "@Num" of that text; the first rule that is the
  // text and "@Num" (a number must follow at once), with its length; the
  // rules of the text, "@Num" and a further text, the first of each
  // further text, in pairs_[pairs_begin, pairs_end) by that text's id.
  struct Key {
    std::int32_t plain = 0;
    std::int32_t bare = 0;
    std::uint32_t bare_length = 0;
    std::uint32_t pairs_begin = 0;
    std::uint32_t pairs_end = 0;
  };
  struct NumPair {
    TextId suffix;
    std::int32_t position;
    std::uint32_t length;  // of the whole rule text, "@Num" included
  };

  // The first rule of the found texts, given whether text `id` found at
  // `at` (0-based) has its first occurrence there.
  template <typename IsFirst>
  std::int32_t Decide(std::string_view line, std::uint8_t sensitivity, const FirstOccurrences& scan,
                      std::int64_t& work, IsFirst&& is_first) const;
  // The first of the rules "key @Num suffix" of `key` that passes, below
  // `best`, where the key's text ends before `after`; `best` when none.
  template <typename IsFirst>
  std::int32_t FirstPair(const Key& key, std::size_t after, std::string_view line,
                         std::uint8_t sensitivity, std::int32_t best, std::int64_t& work,
                         IsFirst&& is_first) const;

  RawLines raw_;
  FirstOccurrenceTable table_;
  std::vector<Key> keys_;
  std::vector<NumPair> pairs_;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_RULE_SET_H_
