#include "testing/fake_console.h"

namespace quillet::testing {

int FakeDevice::ReadKey() {
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

bool FakeConsoleOutput::TextStream(platform::StandardStream& stream) {
  // Console text goes to standard error, as it does without a terminal.
  stream = platform::StandardStream::kError;
  return !terminal;
}

bool FakeConsoleOutput::Write(std::string_view text, Charset charset) {
  if (!terminal) {
    written += text;
    return true;
  }
  const TextPart part{text, charset};
  screen_.WriteParts({&part, 1});
  return true;
}

void FakeMessenger::WriteLn(std::string_view text) {
  const TextPart part{text};
  WriteLineTo(console_, {&part, 1});
}

void FakeMessenger::Progress(std::int32_t current, std::int32_t total) {
  progress_.Write(std::to_string(current) + "/" + std::to_string(total) + "\n");
}

void FakeMessenger::ProgressCount(std::int32_t current) {
  progress_.Write(std::to_string(current) + " lines\n");
}

BatchServices FakeConsole::Services(RemovalReport* report) {
  return {device, console, shows_progress ? &progress_line : nullptr, output, messenger, report};
}

std::vector<std::string> FakeConsole::ProgressLines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = progress_line.text.find('\n', start)) != std::string::npos;) {
    lines.push_back(progress_line.text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace quillet::testing
