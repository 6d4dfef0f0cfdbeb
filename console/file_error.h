// The report of a file that could not be read or written.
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
