// The text of the removal report: UTF-8 with LF line ends. Its title, then
// for each message with removal lines a heading (its number and where it
// stood in the input) and its removal lines in input order, each with its
// input line number, a cut as one line with its first and last line.
//
// Console texts are code page 866, but the line that a removal line shows
// is in its message's charset: each piece of a report line is converted
// from its own charset, as a console in a UTF-8 locale receives it in a
// file. No byte of a message acts when the report is shown: control bytes
// stand in caret notation ("^[" for an Esc), and the form feed of a
// separator line as "<FF>".
#ifndef QUILLET_RUN_REPORT_TEXT_H_
#define QUILLET_RUN_REPORT_TEXT_H_

#include <string>
#include <string_view>

#include "run/message_record.h"
#include "text/charset.h"

namespace quillet {

enum class DryRun { kNo, kYes };

// Appends the code page 866 `text` in UTF-8, shown as the report shows
// text.
void AppendInUtf8(std::string_view text, std::string& out);

// Appends the file name `name`, the host's bytes, as the report shows it.
void AppendReportedName(std::string_view name, std::string& out);

// Appends the message line `line`, in `charset`, as the report shows it:
// in UTF-8, its first 253 characters.
void AppendReportedLine(std::string_view line, Charset charset, std::string& out);

// The report's first line: "Removal report of \"in.txt\"", "of standard
// input" for "-", with a note for a dry run.
void AppendReportTitle(std::string_view input_name, DryRun dry_run, std::string& out);

// A blank line, the heading "Message 3, input lines 25-41: 17 lines in,
// 9 out" and the removal lines of `record` in input order, each followed by
// where its line stood in the input ("(line 27)", for a cut "(lines
// 25-30: 6 lines)"), the collapses of blank runs last; nothing for a
// record without removal lines.
void AppendMessageSection(const MessageRecord& record, std::string& out);

// Where the lines of `removal`, of `record`, stood in the input: "(line
// 27)", "(lines 25-30: 6 lines)".
void AppendInputLines(const MessageRecord& record, const RemovalRecord& removal, std::string& out);

}  // namespace quillet

#endif  // QUILLET_RUN_REPORT_TEXT_H_
