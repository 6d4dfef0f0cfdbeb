// The report of a file that could not be read or written.
#ifndef QUILLET_CONSOLE_FILE_ERROR_H_
#define QUILLET_CONSOLE_FILE_ERROR_H_

#include <string_view>

#include "console/messenger.h"
#include "text/short_text.h"

namespace quillet {

// What failed, for the input and the output and the files like them.
inline constexpr std::string_view kErrorReadingFile = "Error reading file ";
inline constexpr std::string_view kErrorWritingFile = "Error writing file ";

// Shows two error lines through `messenger`: `what` (as "Error reading
// file "), the name in double quotes, " #", the code and "!"; then the text
// of the code's absolute value in parentheses. Each line is cut to a
// console text's length.
void ShowFileError(Messenger& messenger, std::string_view what, std::string_view name,
                   ResultCode code);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_FILE_ERROR_H_
