// The lines of a text whose lines end with CR LF, as the program writes its
// files and console text.
#ifndef QUILLET_TESTING_CRLF_LINES_H_
#define QUILLET_TESTING_CRLF_LINES_H_

#include <string>
#include <vector>

namespace quillet::testing {

// The lines without their CR LF; a last line without one is kept, and no
// empty line follows a final CR LF.
std::vector<std::string> CrLfLines(const std::string& text);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_CRLF_LINES_H_
