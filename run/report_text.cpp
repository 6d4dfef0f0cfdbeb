#include "run/report_text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "console/terminal_text.h"
#include "console_seam/console_writer.h"
#include "run/command_line.h"
#include "text/charset_convert.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

const ConsoleEncoder& Utf8Encoder() {
  // A file receives the characters converted and the control bytes in
  // caret notation, as a console that is no terminal does.
  static const ConsoleEncoder encoder(Charset::kUtf8, ControlBytes::kCaret);
  return encoder;
}

// The form feed of a separator line, which a report shows by its name.
constexpr std::string_view kFormFeedShown = "<FF>";

// Shows each form feed of `out` from `start` on by its name.
void NameFormFeeds(std::string& out, std::size_t start) {
  for (std::size_t at = out.find('\f', start); at != std::string::npos;
       at = out.find('\f', at + kFormFeedShown.size())) {
    out.replace(at, 1, kFormFeedShown);
  }
}

}  // namespace

void AppendReportedLine(std::string_view line, Charset charset, std::string& out) {
  const std::size_t start = out.size();
  const std::string_view kept = line.substr(0, CharsPrefixSize(line, charset, kLineTextMax));
  Utf8Encoder().AppendIn(out, kept, charset);
  NameFormFeeds(out, start);
}

void AppendInUtf8(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  Utf8Encoder().Append(out, text);
  NameFormFeeds(out, start);
}

void AppendReportedName(std::string_view name, std::string& out) {
  const std::size_t start = out.size();
  AppendShownNameInUtf8(name, out);
  NameFormFeeds(out, start);
}

void AppendReportTitle(std::string_view input_name, DryRun dry_run, std::string& out) {
  out += "Removal report of ";
  if (input_name == kStandardStreamName) {
    out += "standard input";
  } else {
    out += '"';
    AppendReportedName(input_name, out);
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

  // In input order; what stands on no line (blank runs) last.
  std::vector<const RemovalRecord*> items;
  items.reserve(record.removals.size());
  for (const RemovalRecord& removal : record.removals) items.push_back(&removal);
  const auto place = [](const RemovalRecord* item) {
    return item->first > 0 ? item->first : std::numeric_limits<std::int32_t>::max();
  };
  std::stable_sort(items.begin(), items.end(), [&](const RemovalRecord* a, const RemovalRecord* b) {
    return place(a) < place(b);
  });
  for (const RemovalRecord* item : items) {
    out += record.LineText(*item);
    if (item->first > 0) {
      out += ' ';
      AppendInputLines(record, *item, out);
    }
    out += '\n';
  }
}

void AppendInputLines(const MessageRecord& record, const RemovalRecord& removal, std::string& out) {
  const std::int32_t first = record.first_line + removal.first - 1;
  const std::int32_t last = record.first_line + removal.last - 1;
  if (first == last) {
    out += "(line " + std::to_string(first) + ")";
    return;
  }
  out += "(lines " + std::to_string(first) + "-" + std::to_string(last) + ": " +
         std::to_string(removal.count) + (removal.count == 1 ? " line)" : " lines)");
}

}  // namespace quillet
