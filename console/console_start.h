// The console's start-up: which screen and keyboard the program has, chosen
// once, and the binding of the output text stream (WriteOut, WriteOutLn) and
// of the screen device (Device) to it.
//
// When standard error is a terminal whose TERM is set and not "dumb", the
// screen is drawn on it with escape sequences, in colour unless NO_COLOR is
// set, and keys are read from that terminal. When it is not (cron, CI, a
// pipe, `2>file`), console text goes to standard error as plain text,
// whatever the controlling terminal is: no escape sequences, no progress
// line, no keys. So does a background job's (its process group is not the
// terminal's foreground group): it draws no screen and reads no key.
//
// Console text follows the character set of the user's locale, with or
// without a terminal: UTF-8, KOI8-R or code page 866; a locale of another
// codeset (plain ASCII: the C and POSIX locales of cron) gets UTF-8.
#ifndef QUILLET_CONSOLE_CONSOLE_START_H_
#define QUILLET_CONSOLE_CONSOLE_START_H_

#include <cstdint>
#include <string_view>

#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "platform/standard_streams.h"
#include "text/charset.h"

namespace quillet {

// The first start-up step of all: chooses and binds the console and links
// the terminal's restore step into the termination chain, so that it runs
// after every exit procedure (and the final message).
void ConsoleStart();

// "/StdOut": console text goes to standard output. Colours and the screen's
// areas still act on the screen, and the progress line stays there; when
// standard output is itself a terminal, the text stays on the screen too.
// Standard output that is not a terminal receives the text in the locale's
// charset as a file would.
void UseStandardOutput();

// Where the progress line is drawn, or nullptr when the console shows none.
TextSink* ProgressSink();

// The standard stream that console text goes to as plain text: standard
// error without a terminal, standard output with UseStandardOutput. False
// when the text goes onto a terminal's screen.
bool ConsoleTextStream(platform::StandardStream& stream);

// Sends what the screen has collected; call it before anything else writes
// to the terminal.
void FlushConsole();

// While on, console text without a terminal is collected and sent in large
// pieces (at FlushConsole, or when much has come together); off sends it.
// The terminal console always collects and sends a few times a second.
void CollectConsoleText(bool on);

// The charset that console text reaches the user in: the terminal's, or the
// locale's on standard error.
Charset ConsoleTextCharset();

// The lines of console text that the terminal's history did not take
// because they came faster than it is drawn (0 without a terminal).
std::int64_t ConsoleLinesNotShown();

// Hands the terminal back (scroll region, colours, cursor, mode); the
// termination chain's step. Idempotent; text written later still appears,
// as plain lines.
void ConsoleRestore();

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();
// Writes filtered message text, whose charset is `charset`, to standard
// output: when that is a terminal, shown as the console shows text (on the
// screen, among the console text, when the console draws on it); otherwise
// the bytes unchanged. False when the write failed.
[[nodiscard]] bool WriteToStandardOutput(std::string_view text, Charset charset = Charset::kCp866);

// Binds `device`, `output` and `progress` (none owned; nullptr progress
// shows no progress line) in place of what ConsoleStart chose: the quiet
// console does, and tests do.
void BindConsole(ConsoleDevice* device, TextSink* output, TextSink* progress);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_CONSOLE_START_H_
