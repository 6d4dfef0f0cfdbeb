// The console without a screen (cron, CI, pipes): text goes to a standard
// stream as plain text, with no escape sequences and no progress line;
// colours are remembered but not shown, no key is ever waiting.
#ifndef QUILLET_CONSOLE_PLAIN_CONSOLE_H_
#define QUILLET_CONSOLE_PLAIN_CONSOLE_H_

#include <cstdint>
#include <string_view>

#include "platform/standard_streams.h"
#include "support/console_device.h"
#include "support/console_writer.h"

namespace quillet {

class PlainDevice final : public ConsoleDevice {
 public:
  void SetTextColor(std::uint8_t color) override;
  void SetTextBackground(std::uint8_t color) override;
  std::uint8_t TextAttr() const override { return attr_; }
  void Window(int, int, int, int) override {}
  void GotoXY(int, int) override {}
  void ClearWindow() override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 0; }
  // Reads standard input up to a line end or its end.
  void ReadLine() override;
  void Tone(int, int) override {}

 private:
  std::uint8_t attr_ = 0x07;
};

// Writes console text to a standard stream: the bytes as they are, or
// their glyphs in UTF-8 when the stream is a terminal.
class PlainSink final : public TextSink {
 public:
  explicit PlainSink(platform::StandardStream stream);
  void Write(std::string_view bytes) override;

 private:
  platform::StandardStream stream_;
  bool terminal_;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_PLAIN_CONSOLE_H_
