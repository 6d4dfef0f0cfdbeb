// The text of the removal report: UTF-8 with LF line ends. Its title, then
// for each message with removal lines a heading (its number and where it
// stood in the input) and its removal lines as the console shows them.
//
// Console texts are code page 866, but the line that a removal line shows
// is in its message's charset: each piece of a report line is converted
// from its own charset, as a console in a UTF-8 locale receives it in a
// file.
#ifndef QUILLET_RUN_REPORT_TEXT_H_
#define QUILLET_RUN_REPORT_TEXT_H_

#include <span>
#include <string>
#include <string_view>

#include "console_seam/console_writer.h"
#include "run/message_record.h"

namespace quillet {

enum class DryRun { kNo, kYes };

// Appends the code page 866 `text` in UTF-8.
void AppendInUtf8(std::string_view text, std::string& out);

// Appends the console line of `parts` (a removal line: its line in its
// message's charset, the rest in code page 866) in UTF-8, each piece
// converted from its own charset and the whole cut as WriteOutLn cuts it,
// and LF.
void AppendReportLine(std::span<const TextPart> parts, std::string& out);

// The report's first line: "Removal report of \"in.txt\"", "of standard
// input" for "-", with a note for a dry run.
void AppendReportTitle(std::string_view input_name, DryRun dry_run, std::string& out);

// A blank line, the heading "Message 3, input lines 25-41: 17 lines in,
// 9 out" and the removal lines of `record`; nothing for a record without
// removal lines.
void AppendMessageSection(const MessageRecord& record, std::string& out);

}  // namespace quillet

#endif  // QUILLET_RUN_REPORT_TEXT_H_
