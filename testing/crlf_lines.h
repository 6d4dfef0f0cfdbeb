// Text whose lines end with CR LF, as the program writes its files and
// console text: the lines of such a text, and such a text of lines.
#ifndef QUILLET_TESTING_CRLF_LINES_H_
#define QUILLET_TESTING_CRLF_LINES_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

// The lines without their CR LF; a last line without one is kept, and no
// empty line follows a final CR LF.
std::vector<std::string> CrLfLines(const std::string& text);

// The lines, each followed by CR LF: the bytes of a file that holds them.
std::string CrLfText(std::initializer_list<std::string_view> lines);
std::string CrLfText(std::span<const std::string> lines);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_CRLF_LINES_H_
