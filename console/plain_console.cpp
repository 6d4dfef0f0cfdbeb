#include "console/plain_console.h"

#include "console/console_start.h"
#include "console/terminal_text.h"
#include "platform/file_system.h"

namespace quillet {

void PlainDevice::ReadLine() {
  FlushConsole();
  platform::HostFile input;
  if (platform::OpenHostFile("", platform::HostOpen::kRead, input) != 0) return;
  char byte = 0;
  std::size_t got = 0;
  while (platform::ReadHostFile(input, &byte, 1, got) == 0 && got == 1 && byte != '\n') {
  }
}

PlainSink::PlainSink(platform::StandardStream stream)
    : stream_(stream), terminal_(platform::IsTerminal(stream)) {}

PlainSink::~PlainSink() { Flush(); }

void PlainSink::Write(std::string_view bytes) {
  if (terminal_) {
    pending_ += TerminalText(bytes);
  } else {
    pending_ += bytes;
  }
  if (!collecting_ || pending_.size() >= kFlushBytes) Flush();
}

void PlainSink::Flush() {
  if (pending_.empty()) return;
  // Console writes report no failure.
  (void)platform::WriteStandard(stream_, pending_);
  pending_.clear();
}

void PlainSink::SetCollecting(bool on) {
  collecting_ = on;
  if (!on) Flush();
}

}  // namespace quillet
