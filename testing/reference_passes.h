// The passes over one message done plainly: lines in a vector, each rule,
// name and skip entry tried one at a time through the plain reference
// matcher, the classifiers written out again from their definitions, and
// each window kept as the set of lines it covers rather than as numbers.
// The engine's message passes must leave the same lines and report the same
// removals; the equivalence tests check them against this on generated
// messages.
//
// With the content guards every test looks at each line's visible form, and
// each guard asks its criterion (engine/content_guard.h, whose criteria
// have tests of their own) where the test found the line: the plain passes
// check where the guards act, what they keep and what they report.
#ifndef QUILLET_TESTING_REFERENCE_PASSES_H_
#define QUILLET_TESTING_REFERENCE_PASSES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/filter_flags.h"
#include "testing/removal_recorder.h"

namespace quillet::testing {

// The engine's lists as raw lines; an empty list stands for an absent one.
struct ReferenceLists {
  std::vector<std::string> hard_header;
  std::vector<std::string> hard_footer;
  std::vector<std::string> line_rules;
  std::vector<std::string> whole_rules;
  std::vector<std::string> names;
  std::vector<std::string> skip;
};

struct ReferenceLimits {
  std::int32_t max_header = 12;
  std::int32_t max_footer = 12;
  std::uint8_t sensitivity = 7;
  std::string ps_list;
  FilterFlags flags = kDefaultFilterFlags;
  bool keep_control_lines = false;
  bool content_guards = false;
};

// The lines of `message` (code page 866) that survive; each report is added
// to `removals`, and where its line stood in the message (1-based, 0 for a
// blank run) to `positions` when given.
std::vector<std::string> ReferenceProcessMessage(const ReferenceLists& lists,
                                                 const ReferenceLimits& limits,
                                                 const std::vector<std::string>& message,
                                                 std::vector<RecordedRemoval>& removals,
                                                 std::vector<std::int32_t>* positions = nullptr);

// The classifiers written out plainly.
bool ReferenceIsQuote(const std::string& line);
bool ReferenceIsControl(const std::string& line);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_REFERENCE_PASSES_H_
