// The error module: the final message of every run, the report of a run-time
// error in the .err file, and the host's faults as run-time errors.
#ifndef QUILLET_ENDING_ERROR_REPORT_H_
#define QUILLET_ENDING_ERROR_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace quillet {

// English texts in ErrorDone when true, Russian when false.
extern bool ErrorUseEnglish;  // false
// ErrorDone writes its final message to the console.
extern bool ErrorShowOnConsole;  // true
// ErrorDone appends a report to the .err file after a run-time error.
extern bool ErrorWriteReport;  // true
// ErrorDone clears the error address at its end, so that the run-time
// environment adds no "Runtime error" line of its own.
extern bool ErrorHideAddress;  // true

// The .err file that ReportError appends to: the executable's path with the
// extension ".err", set by the program's start-up (this layer knows no paths).
// Until it is set, no report is written.
void SetErrorReportFile(std::string_view name);
const std::string& ErrorReportFile();
// The charset and line end the .err file holds its text in (code page 866
// and CR LF until set): the log files, which write the same file, tell it.
void SetErrorReportForm(Charset charset, std::string_view line_end);

// The start-up step: saves the signal dispositions, makes a write beyond a
// file size limit a failure of its own and the host's faults run-time
// errors (run_time_errors.h). The exit registry lies above this layer, so
// the program's start-up registers ErrorDone right after:
// AddExitProcAt(&ErrorDone, 1, OnFault::kRun), the last procedure to run,
// also after a fault.
void ErrorStart();

// Appends a five-line report to the .err file: the time stamp with the code
// (when not 0), the text (ErrorText of the code when it is above 0, else
// `text`) and the address (when not 0); "WHERE: " and `place`; the source
// line and module of the address from the map file; the free memory; a rule
// of 80 '-'. `text` and `place` are cut to 80 bytes. Failures to write are
// not reported.
void ReportError(std::int16_t code, std::string_view text, std::string_view place,
                 std::uint32_t address);

// The exit procedure: the final message (after a run-time error with the
// report, the source line, the two coloured lines and the wait for Enter
// when standard input is a terminal; for an end by SIGTERM, SIGHUP or
// SIGQUIT the signal and the status the shell sees, "Program was stopped by
// SIGTERM. Exit code: 143."; for exit code 255 the Ctrl-Break stop;
// otherwise the normal shutdown), an exit code above 255 made 234, the
// signal dispositions put back, and the error address cleared when
// ErrorHideAddress is set.
void ErrorDone();

}  // namespace quillet

#endif  // QUILLET_ENDING_ERROR_REPORT_H_
