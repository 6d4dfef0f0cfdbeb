// Text whose lines end with CR LF, as the program writes the files it
// makes, and console text, whose lines end as the host's do (LF on POSIX,
// CR LF on Windows): the lines of such a text, and such a text of lines.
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

// The line end of console text.
std::string_view ConsoleLineEnd();
// The lines of console text, cut at its line end as CrLfLines cuts.
std::vector<std::string> ConsoleLines(const std::string& text);
// `text` with each LF made the console's line end: console text as a test
// expects it, written with LF.
std::string ConsoleNl(std::string_view text);
// The lines, each followed by the console's line end.
std::string ConsoleText(std::initializer_list<std::string_view> lines);
std::string ConsoleText(std::span<const std::string> lines);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_CRLF_LINES_H_
