#include "testing/console_recorder.h"

#include "testing/crlf_lines.h"

namespace quillet::testing {

ConsoleRecorder::ConsoleRecorder() { BindOutput(this); }

ConsoleRecorder::~ConsoleRecorder() { BindOutput(nullptr); }

void ConsoleRecorder::Write(std::string_view bytes) {
  if (hook_) hook_(bytes);
  text_.append(bytes);
}

std::vector<std::string> ConsoleRecorder::Lines() const { return ConsoleLines(text_); }

}  // namespace quillet::testing
