// The terminal of standard error: its size, its input mode, raw bytes out
// and in.
//
// The console layer draws the screen and reads the keyboard through this
// interface; it knows nothing of termios or descriptors. OpenTerminal finds
// the terminal that standard error is (so that `2>file` keeps the console
// text and `2>/dev/null` silences it, whatever the controlling terminal
// is); tests put a recording fake in its place.
//
// The terminal must be put back as it was on every way the program ends.
// The console layer calls RestoreMode (and writes its own restore bytes) on
// the orderly ways out; for a signal that ends the process, the signal
// handler calls EmergencyRestoreTerminal, which is async-signal-safe.
#ifndef QUILLET_PLATFORM_TERMINAL_H_
#define QUILLET_PLATFORM_TERMINAL_H_

#include <memory>
#include <string>
#include <string_view>

namespace quillet::platform {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The size in character cells; 80 x 25 when the terminal does not tell.
  virtual TerminalSize Size() = 0;

  // Writes all of `bytes` (retrying on interruption); a failed write loses
  // the rest silently, as console writes report no failure.
  virtual void Write(std::string_view bytes) = 0;

  // The next input byte (0..255), waiting at most `timeout_ms` milliseconds
  // (0: do not wait, negative: wait until one comes); -1 when none came in
  // time or the terminal cannot be read (for example from a background job).
  virtual int ReadByte(int timeout_ms) = 0;

  // Key mode: input unbuffered (byte by byte) and not echoed; Ctrl-C still
  // raises the interrupt. Does nothing for a background job, whose terminal
  // mode belongs to the foreground.
  virtual void EnterKeyMode() = 0;
  // Line mode: the mode the terminal had when it was opened (line input
  // with echo, as a shell leaves it), for reading a typed line.
  virtual void EnterLineMode() = 0;
  // Puts back the mode the terminal had when it was opened.
  virtual void RestoreMode() = 0;

  // Whether the program is the terminal's foreground job: false for a
  // background job (its process group is not the terminal's foreground
  // group), which must neither draw a screen nor read keys.
  virtual bool InForeground() = 0;
};

// The terminal that standard error is, or nullptr when standard error is
// none (a file, a pipe, /dev/null: cron, CI, `2>log`), also when another
// terminal is the controlling one; on POSIX also a terminal whose TERM is
// unset or "dumb". Keys are read from the same terminal.
std::unique_ptr<Terminal> OpenTerminal();

// The codeset of text that the terminal takes: the locale's on POSIX
// (platform::LocaleCodeset), UTF-8 on Windows, whose console is written in
// UTF-16 whatever its code page.
std::string TerminalCodeset();

// The bytes that EmergencyRestoreTerminal writes to the opened terminal
// (reset of scroll region, colours and cursor); at most 255 bytes are kept.
// Set by the console layer once it has started drawing.
void SetEmergencyRestoreBytes(std::string_view bytes);

// Async-signal-safe: writes the emergency restore bytes to the terminal and
// puts back the terminal mode it had when OpenTerminal opened it. Does
// nothing when no terminal was opened. Safe to call more than once, from a
// signal handler or from the main flow; after an orderly restore it writes
// nothing.
void EmergencyRestoreTerminal();

// Async-signal-safe: rings the opened terminal's bell (one BEL byte written
// at once, past the console's buffer). Does nothing without a terminal.
void RingTerminalBell();

// Marks the terminal as restored by the orderly way out, so that a later
// emergency restore writes nothing more.
void MarkTerminalRestored();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_TERMINAL_H_
