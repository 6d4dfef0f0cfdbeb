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

  // The rule line at `position` as it stands in the list.
  std::string_view RuleText(std::int32_t position) const;
  std::int32_t LineCount() const { return static_cast<std::int32_t>(raw_.Count()); }

 private:
  // A rule with "@Num": its text before the token is the key it is found by.
  struct NumRule {
    TextId prefix;
    std::int32_t position;
    TextId suffix;  // -1 when the token ends the rule
    std::size_t length;
  };
  // What a text of the scanner stands for when it is found.
  struct Key {
    std::int32_t plain = 0;  // first rule without "@Num" of this text
    std::uint32_t num_begin = 0;
    std::uint32_t num_end = 0;
  };

  bool NumberFollows(const NumRule& rule, std::size_t after, std::string_view line,
                     const FirstOccurrences& scan) const;

  RawLines raw_;
  FirstOccurrenceTable table_;
  std::vector<Key> keys_;
  std::vector<NumRule> num_rules_;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_RULE_SET_H_
