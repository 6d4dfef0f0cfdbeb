#include "run/report_text.h"

#include <algorithm>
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

}  // namespace

void AppendReportLine(std::span<const TextPart> parts, std::string& out) {
  const bool all_cp866 = std::all_of(parts.begin(), parts.end(), [](const TextPart& part) {
    return part.charset == Charset::kCp866;
  });
  if (all_cp866) {
    // One byte a character: cut by its bytes and converted in one piece.
    std::array<char, kLineTextMax> line{};
    std::size_t size = 0;
    for (const TextPart& part : parts) {
      const std::size_t kept = std::min(part.bytes.size(), kLineTextMax - size);
      std::copy_n(part.bytes.data(), kept, line.data() + size);
      size += kept;
    }
    Utf8Encoder().Append(out, std::string_view(line.data(), size));
    out += '\n';
    return;
  }
  // A removal line has fewer pieces than this.
  std::array<TextPart, 12> cut{};
  const std::size_t count = std::min(parts.size(), cut.size());
  std::copy_n(parts.begin(), count, cut.begin());
  const std::size_t kept = CutLineParts(std::span<TextPart>(cut.data(), count));
  for (std::size_t i = 0; i < kept; ++i) {
    Utf8Encoder().AppendIn(out, cut[i].bytes, cut[i].charset);
  }
  out += '\n';
}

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
  out += record.report_lines;
}

}  // namespace quillet
