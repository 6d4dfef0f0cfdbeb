// File names as the program's texts show them.
//
// A file name is the host's bytes: UTF-8 on Linux and from the wide Windows
// API. A name of valid UTF-8 is shown character by character; a name of
// other bytes is taken as code page 866, as a file of them is. Control bytes
// of a name never act where it is shown: they stand in caret notation, so a
// name holding a newline cannot forge a line of a log or a report.
#ifndef QUILLET_TEXT_SHOWN_NAME_H_
#define QUILLET_TEXT_SHOWN_NAME_H_

#include <string>
#include <string_view>

namespace quillet {

// `name` as console text (code page 866) shows it: a character that code
// page 866 lacks as '?'.
std::string ShownFileName(std::string_view name);

// Where a name stands: in console text, or among the host's bytes (a usage
// error, the answers to --help and --version), which take the name's own
// bytes with its control bytes in caret notation.
enum class NameShownIn { kConsoleText, kHostText };
std::string ShownFileName(std::string_view name, NameShownIn where);

// Appends `name` to `out` in UTF-8, as a report shows it.
void AppendShownNameInUtf8(std::string_view name, std::string& out);

}  // namespace quillet

#endif  // QUILLET_TEXT_SHOWN_NAME_H_
