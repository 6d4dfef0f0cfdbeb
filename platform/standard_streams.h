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

// Whether `stream` was closed when OpenClosedStandardStreams ran: the null
// device on it then stands in for no stream at all, and what needs the
// stream (the messages on standard output, the input read from standard
// input, an answer on standard output) fails instead of going nowhere.
bool StandardStreamWasClosed(StandardStream stream);

// Whether a write to standard output failed because its reader has gone (a
// broken pipe): the program then ends as a Unix filter does, by the signal
// of a broken pipe, after ending its work cleanly.
bool StandardOutputReaderGone();
// Records that a write to `fd` failed with a broken pipe, when `fd` is
// standard output. For the platform's own writers.
void NoteBrokenPipe(int fd);

// Writes all of `bytes` (retrying on interruption); false when the write
// failed, or the stream was closed at start.
bool WriteStandard(StandardStream stream, std::string_view bytes);

// Whether the stream is a terminal.
bool IsTerminal(StandardStream stream);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_STANDARD_STREAMS_H_
