#include "run/report_text.h"

#include <array>

#include "console/terminal_text.h"
#include "console_seam/console_writer.h"
#include "run/command_line.h"

namespace quillet {
namespace {

const ConsoleEncoder& Utf8Encoder() {
  // A file receives the characters converted and the control bytes as they
  // are, as a console that is no terminal does.
  static const ConsoleEncoder encoder(Charset::kUtf8, ControlBytes::kKeep);
  return encoder;
}

// The console's removal line of `removal` in UTF-8, each piece from its own
// charset, and LF.
void AppendRemovalLine(const MessageRecord& record, const RemovalRecord& removal,
                       std::string& out) {
  if (removal.charset == Charset::kCp866) {
    // All of it code page 866, one byte a character: cut by its bytes.
    Utf8Encoder().Append(out, record.Text(removal).substr(0, kLineTextMax));
    out += '\n';
    return;
  }
  std::array<TextPart, 3> parts = record.Parts(removal);
  const std::size_t kept = CutLineParts(parts);
  for (std::size_t i = 0; i < kept; ++i) {
    Utf8Encoder().AppendIn(out, parts[i].bytes, parts[i].charset);
  }
  out += '\n';
}

}  // namespace

void AppendInUtf8(std::string_view text, std::string& out) { Utf8Encoder().Append(out, text); }

void AppendReportTitle(std::string_view input_name, DryRun dry_run, std::string& out) {
  out += "Removal report of ";
  if (input_name == kStandardStreamName) {
    out += "standard input";
  } else {
    out += '"';
    out += input_name;
    out += '"';
  }
  if (dry_run == DryRun::kYes) out += " (dry run: no output was written)";
  out += '\n';
}

void AppendMessageSection(const MessageRecord& record, std::string& out) {
  if (record.removals.empty()) return;
  out += "\nMessage ";
  out += std::to_string(record.number);
  const std::int32_t last = record.first_line + record.lines_in - 1;
  out += record.lines_in == 1 ? ", input line " : ", input lines ";
  out += std::to_string(record.first_line);
  if (record.lines_in != 1) {
    out += '-';
    out += std::to_string(last);
  }
  out += ": ";
  out += std::to_string(record.lines_in);
  out += record.lines_in == 1 ? " line in, " : " lines in, ";
  out += std::to_string(record.lines_out);
  out += " out\n";
  for (const RemovalRecord& removal : record.removals) AppendRemovalLine(record, removal, out);
}

}  // namespace quillet
