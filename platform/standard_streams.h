// The process's standard streams and terminal tests.
#ifndef QUILLET_PLATFORM_STANDARD_STREAMS_H_
#define QUILLET_PLATFORM_STANDARD_STREAMS_H_

#include <string_view>

namespace quillet::platform {

enum class StandardStream { kInput, kOutput, kError };

// Opens the null device on each of the three standard streams that is
// closed (a program started with `2>&-`), so that no file the program opens
// later takes the stream's number and receives what was meant for the
// stream. Must run before anything else opens a file.
void OpenClosedStandardStreams();

// Writes all of `bytes` (retrying on interruption); false when the write
// failed.
bool WriteStandard(StandardStream stream, std::string_view bytes);

// Whether the stream is a terminal.
bool IsTerminal(StandardStream stream);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_STANDARD_STREAMS_H_
