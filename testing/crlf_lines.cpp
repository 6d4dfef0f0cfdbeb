#include "testing/crlf_lines.h"

namespace quillet::testing {
namespace {

template <typename Lines>
std::string Joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string CrLfText(std::initializer_list<std::string_view> lines) { return Joined(lines); }
std::string CrLfText(std::span<const std::string> lines) { return Joined(lines); }

}  // namespace quillet::testing
