// Whether one rule text matches one message line.
//
// This is the matcher in its plain form, one rule and one line at a time,
// for the plain reference matcher (reference_matcher.h). The line rule pass
// never calls it: it asks a prepared rule set (engine/rule_set.h), which
// must give the same answers for a whole list in one scan of the line.
#ifndef QUILLET_TESTING_RULE_MATCHER_H_
#define QUILLET_TESTING_RULE_MATCHER_H_

#include <string_view>

namespace quillet::testing {

// Both texts are folded first (FoldForMatch), so a pass that hands over texts
// it has folded already compares them folded twice: the small Latin h then
// equals the Cyrillic Н. Without the token "@Num", the rule's first
// occurrence in the line must stand at the line's start or after a byte that
// is neither a letter nor a digit; a later occurrence never counts. With it,
// the text before the token must occur so and be followed by a decimal
// number: at the rule's end by a digit at once, before the rest of the rule
// by digits with blanks allowed around them, the rest found anywhere in the
// line. A rule that begins with "@Num", and an empty rule, never match.
bool MatchRule(std::string_view rule, std::string_view line);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_RULE_MATCHER_H_
