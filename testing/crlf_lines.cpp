#include "testing/crlf_lines.h"

#include "platform/locale.h"

namespace quillet::testing {
namespace {

template <typename Lines>
std::string Joined(const Lines& lines, std::string_view line_end) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

std::vector<std::string> Cut(const std::string& text, std::string_view line_end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(line_end, start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + line_end.size();
  }
  return lines;
}

}  // namespace

std::vector<std::string> CrLfLines(const std::string& text) { return Cut(text, "\r\n"); }

std::string CrLfText(std::initializer_list<std::string_view> lines) {
  return Joined(lines, "\r\n");
}
std::string CrLfText(std::span<const std::string> lines) { return Joined(lines, "\r\n"); }

std::string_view ConsoleLineEnd() { return platform::HostLineEnd(); }

std::string ConsoleNl(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += ConsoleLineEnd();
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> ConsoleLines(const std::string& text) {
  return Cut(text, ConsoleLineEnd());
}

std::string ConsoleText(std::initializer_list<std::string_view> lines) {
  return Joined(lines, ConsoleLineEnd());
}
std::string ConsoleText(std::span<const std::string> lines) {
  return Joined(lines, ConsoleLineEnd());
}

}  // namespace quillet::testing
