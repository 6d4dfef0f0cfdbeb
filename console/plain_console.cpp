#include "console/plain_console.h"

#include "console/terminal_text.h"
#include "platform/file_system.h"

namespace quillet {

void PlainDevice::SetTextColor(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void PlainDevice::SetTextBackground(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void PlainDevice::ReadLine() {
  platform::HostFile input;
  if (platform::OpenHostFile("", platform::HostOpen::kRead, input) != 0) return;
  char byte = 0;
  std::size_t got = 0;
  while (platform::ReadHostFile(input, &byte, 1, got) == 0 && got == 1 && byte != '\n') {
  }
}

PlainSink::PlainSink(platform::StandardStream stream)
    : stream_(stream), terminal_(platform::IsTerminal(stream)) {}

void PlainSink::Write(std::string_view bytes) {
  // Console writes report no failure.
  if (terminal_) {
    (void)platform::WriteStandard(stream_, TerminalText(bytes));
  } else {
    (void)platform::WriteStandard(stream_, bytes);
  }
}

}  // namespace quillet
