// The report of a file that could not be read or written, and file names as
// console text shows them.
#ifndef QUILLET_CONSOLE_FILE_ERROR_H_
#define QUILLET_CONSOLE_FILE_ERROR_H_

#include <string>
#include <string_view>

#include "console/messenger.h"
#include "text/short_text.h"

namespace quillet {

// What failed, for the input and the output and the files like them.
inline constexpr std::string_view kErrorReadingFile = "Error reading file ";
inline constexpr std::string_view kErrorWritingFile = "Error writing file ";

// A file name as console text (code page 866) shows it. Names are the
// host's bytes: UTF-8 on Linux and from the wide Windows API, so a name of
// valid UTF-8 is shown character by character (one that code page 866
// lacks as '?'); a name of other bytes is taken as code page 866, as a
// file of them is.
std::string ShownFileName(std::string_view name);

// Shows two error lines through `messenger`: `what` (as "Error reading
// file "), the name in double quotes (with `also_name`, the other name the
// file was looked for under, after it: "or" and that name), " #", the code
// and "!"; then the text of the code's absolute value in parentheses ("is a
// directory" for access denied to a directory). The empty name and "-" are
// the standard stream of `what`: "Error reading standard input #-6!".
// Each line is cut to a console text's length.
void ShowFileError(Messenger& messenger, std::string_view what, std::string_view name,
                   ResultCode code, std::string_view also_name = {});

}  // namespace quillet

#endif  // QUILLET_CONSOLE_FILE_ERROR_H_
