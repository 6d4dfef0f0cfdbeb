// What kind of line a message line is: quoted, ellipsis, tearline, origin,
// control line.
//
// All are pure functions of the line's bytes (code page 866).
#ifndef QUILLET_ENGINE_LINE_KIND_H_
#define QUILLET_ENGINE_LINE_KIND_H_

#include <cstddef>
#include <string_view>

namespace quillet {

// How far into a line its first '>' makes it a quote.
inline constexpr std::size_t kQuoteScanLimit = 12;

// The kludge names that a control line may show after '@', besides any
// name beginning with kRfcKludgePrefix.
inline constexpr std::string_view kKludgeNames[] = {
    "AREA",     "MSGID",   "REPLY",    "PID",   "TID",       "EID",     "GID",
    "CHRS",     "CHARSET", "CODEPAGE", "TZUTC", "TZ",        "INTL",    "FMPT",
    "TOPT",     "FLAGS",   "PATH",     "Via",   "REPLYADDR", "REPLYTO", "REPLYTYPE",
    "RealName", "SPLIT",   "ACUPDATE", "NOTE",  "ORIGID",    "ORIGREF"};
inline constexpr std::string_view kRfcKludgePrefix = "RFC-";

// A line is quoted when its first '>' stands within its first 12 bytes,
// unless it is an origin line: one that begins, after spaces and TABs, with
// "* Origin:" (letter case and look-alikes ignored), whatever '>' its
// station name holds.
bool IsQuoteLine(std::string_view line);
// For a quoted line, what follows the run of '>' that begins at its first
// '>' (a blank after the run stays); any other line unchanged.
std::string_view StripQuotePrefix(std::string_view line);
// The line without its quote prefix and trimmed of blanks begins with "...".
bool IsEllipsisLine(std::string_view line);
// ... begins with "---" or "-+-".
bool IsTearLine(std::string_view line);
// ... folded, begins with the folded "+ Origin" or "* Origin".
bool IsOriginLine(std::string_view line);

// A control line is not text: a kludge, which begins with byte 1 or, as some
// readers show kludges, with '@' and a kludge name (one of kKludgeNames or a
// name beginning with kRfcKludgePrefix, in any letter case) followed by ':',
// a space or a TAB; or a line that begins with "SEEN-BY:".
bool IsControlLine(std::string_view line);

// A line in the form that readers show any kludge in, whatever its name:
// '@', a name (bytes other than ':', blank and TAB), blanks or none, ':'
// ("@JID: x", "@E-Mail     : x"). Readers show a message's kludges one to a
// line, together, and not every writer's kludge has a listed name: a line of
// this form is a control line too when it stands in one block of such lines
// and control lines with a control line.
bool HasKludgeForm(std::string_view line);

}  // namespace quillet

#endif  // QUILLET_ENGINE_LINE_KIND_H_
