// A rule file's lines as the engine takes them: code page 866.
//
// A rule, names, skip or macro file may be code page 866 or UTF-8 (detected
// for the whole file). A UTF-8 file is converted as it is read; an entry
// holding a character that code page 866 lacks could never match as it
// reads, so it is left out and reported once, by file and line, as a
// warning through the engine's messenger (a comment holding one is kept and
// not reported: it is never applied). A byte order mark at the start is
// dropped. A file of code page 866 whose lines are of two charsets (a UTF-8
// line typed into it) is reported once with the first such line, and read
// whole as code page 866 all the same.
#ifndef QUILLET_ENGINE_RULE_FILE_TEXT_H_
#define QUILLET_ENGINE_RULE_FILE_TEXT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/filter_engine.h"
#include "lists/line_list.h"
#include "text/short_text.h"

namespace quillet {

// Reads `file` of `engine` into `list` (a new list, partial on a read error).
// The line numbers of the lines left out go into `left_out` (ascending)
// when it is given. Result: the read's.
[[nodiscard]] ResultCode ReadRuleFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                                      std::vector<std::int32_t>* left_out = nullptr);

// Whether `line` of `file` is an entry: for a rule or names file a line that
// is neither blank nor a comment (";" after the blanks, for a rule inside
// its double quotes); every line of a skip or macro file.
bool IsRuleEntry(RuleFile file, std::string_view line);

}  // namespace quillet

#endif  // QUILLET_ENGINE_RULE_FILE_TEXT_H_
