#include "testing/console_recorder.h"

namespace quillet::testing {

ConsoleRecorder::ConsoleRecorder() { BindOutput(this); }

ConsoleRecorder::~ConsoleRecorder() { BindOutput(nullptr); }

void ConsoleRecorder::Write(std::string_view bytes) {
  if (hook_) hook_(bytes);
  text_.append(bytes);
}

std::vector<std::string> ConsoleRecorder::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text_.size()) {
    const std::size_t end = text_.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text_.substr(start));
      break;
    }
    lines.push_back(text_.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quillet::testing
