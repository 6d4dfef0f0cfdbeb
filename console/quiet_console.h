// The quiet console (-q, --quiet): only error lines and the lines of the
// program's end reach the console.
//
// From QuietConsole on, console text is dropped unless an ErrorText lives
// while it is written (Messenger::ShowError makes one), and choosing a
// screen area does nothing, so no screen is drawn and no progress line
// shown; colours, keys and the tone act as before. The quiet
// mode ends when the termination chain starts: its lines (a log or settings
// file that cannot be written, the final message, the report of a run-time
// error) are shown as always. Log files are not touched by any of this.
#ifndef QUILLET_CONSOLE_QUIET_CONSOLE_H_
#define QUILLET_CONSOLE_QUIET_CONSOLE_H_

#include "console_seam/console_writer.h"

namespace quillet {

// Call after the console is started and bound (ConsoleStart, and
// UseStandardOutput when wanted) and after every module that installs a
// step in the termination chain. Idempotent.
void QuietConsole();

// While it lives, console text is shown in quiet mode too.
class ErrorText {
 public:
  ErrorText();
  ~ErrorText();
  ErrorText(const ErrorText&) = delete;
  ErrorText& operator=(const ErrorText&) = delete;

 private:
  TextSink* bound_;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_QUIET_CONSOLE_H_
