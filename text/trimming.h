// Trimming blanks and deleting bytes.
#ifndef QUILLET_TEXT_TRIMMING_H_
#define QUILLET_TEXT_TRIMMING_H_

#include <string>
#include <string_view>

namespace quillet {

// Views of `text` without its leading, trailing, or both kinds of
// kBlankChars (TAB, LF, CR, space). A form feed or Ctrl-Z is not a blank.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// `text` with every occurrence of `byte` removed.
std::string DeleteChar(std::string_view text, char byte);
std::string DeleteSpaces(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_TEXT_TRIMMING_H_
