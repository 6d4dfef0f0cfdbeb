// The console without a screen (cron, CI, pipes): text goes to a standard
// stream as plain text, with no escape sequences and no progress line;
// colours are remembered but not shown, no key is ever waiting.
#ifndef QUILLET_CONSOLE_PLAIN_CONSOLE_H_
#define QUILLET_CONSOLE_PLAIN_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/terminal_text.h"
#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "platform/standard_streams.h"

namespace quillet {

class PlainDevice final : public SilentDevice {
 public:
  // Reads standard input up to a line end or its end.
  void ReadLine() override;
};

// Writes console text to a standard stream in the console's charset: on a
// terminal each byte as its glyph, into a file or a pipe the characters
// converted and the control bytes other than the line controls and the
// form feed in caret notation ("^[" for an Esc), so that the text can be
// shown again without acting on the terminal. While collecting (the
// batch loop turns it on and flushes a few times a second), text is sent
// when a good deal has come together or on Flush, so that a run reporting a
// hundred thousand removed lines spends its time filtering, not in system
// calls; otherwise every write goes out at once.
class PlainSink final : public TextSink {
 public:
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  // `charset`: the charset of the console's text on the stream.
  PlainSink(platform::StandardStream stream, Charset charset);
  ~PlainSink() override;
  void Write(std::string_view bytes) override;
  void WriteParts(std::span<const TextPart> parts) override;
  bool Prepares() const override { return true; }
  void Prepare(std::span<const TextPart> parts, std::string& out) const override;
  void WritePrepared(std::string_view bytes) override;
  // Sends everything collected so far.
  void Flush() override;
  // Collecting off sends what was collected.
  void SetCollecting(bool on);

 private:
  void Written();

  platform::StandardStream stream_;
  ConsoleEncoder encoder_;
  bool collecting_ = false;
  std::string pending_;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_PLAIN_CONSOLE_H_
