// TerminalConsole: the screen and keyboard on a VT100/xterm terminal.
//
// The screen's areas lie on the terminal at its real size: the progress row
// is the terminal's last row and the message area every row above it, each
// as wide as the terminal; so messages scroll in the rows above while the
// bottom row keeps the progress line. The layer keeps the current attribute
// itself (light grey on black at the start).
//
// Until the program first chooses the message area or the progress row,
// text simply flows onto the terminal as lines, in colour (the banner, help
// and about texts). From then on the screen is held as a ScreenModel and
// drawn by difference: output is collected and sent a few times a second and
// before every wait for a key, so that drawing never slows the run.
//
// The message area is cleared by scrolling its lines up, so the terminal's
// history keeps the whole log of the run: every line reaches it while a
// redraw brings no more than the screen holds, and beyond that a burst of
// kBurstRows rows; lines that come faster are skipped, each gap noted in
// the history with the count of its lines (lines_not_shown() adds them up).
//
// Restore hands the terminal back (colours, scroll region, cursor, mode);
// text written after it goes out at once as plain lines.
//
// Text reaches the terminal in its charset (UTF-8, KOI8-R or code page
// 866), each byte of the console's own text as its PC glyph; parts of text
// in another charset (a message's lines) are shown character by character.
#ifndef QUILLET_CONSOLE_TERMINAL_CONSOLE_H_
#define QUILLET_CONSOLE_TERMINAL_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/key_reader.h"
#include "console/screen_model.h"
#include "console/screen_renderer.h"
#include "console/terminal_text.h"
#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "platform/terminal.h"

namespace quillet {

class TerminalConsole final : public ConsoleDevice {
 public:
  // How often collected output is sent at most while text keeps coming.
  static constexpr std::int64_t kFlushIntervalMicros = 100'000;
  // How often KeyWaiting asks the terminal at most.
  static constexpr std::int64_t kKeyPollIntervalMicros = 5'000;
  // The most rows that the terminal never showed which one redraw writes
  // into its history; the allowance grows back by the message area's
  // height each kFlushIntervalMicros.
  static constexpr int kBurstRows = 1'000;

  // Uses `terminal` (not owned), whose charset is `charset`, and puts it in
  // key mode.
  TerminalConsole(platform::Terminal& terminal, ColorMode mode, Charset charset = Charset::kUtf8);
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void SetTextColor(std::uint8_t color) override;
  void SetTextBackground(std::uint8_t color) override;
  std::uint8_t TextAttr() const override { return attr_; }
  void UseArea(ScreenArea area) override;
  int Columns() const override { return size_.columns; }
  bool KeyWaiting() override;
  int ReadKey() override;
  void ReadLine() override;
  void Tone(int hz, int ms) override;

  // The text stream onto the screen.
  TextSink& Screen() { return screen_; }
  // Shows `bytes` (code page 866) at the cursor in the current attribute.
  void WriteText(std::string_view bytes);
  // Shows `parts` in order, each in its own charset.
  void WriteParts(std::span<const TextPart> parts);

  // Sends everything collected so far.
  void Flush();
  // Hands the terminal back as it was; idempotent.
  void Restore();

  bool drawing() const { return model_ != nullptr; }
  const ScreenModel* model() const { return model_.get(); }
  // The lines that were skipped on their way into the history so far.
  std::int64_t lines_not_shown() const;

 private:
  class ScreenSink final : public TextSink {
   public:
    explicit ScreenSink(TerminalConsole& owner) : owner_(owner) {}
    void Write(std::string_view bytes) override { owner_.WriteText(bytes); }
    void WriteParts(std::span<const TextPart> parts) override { owner_.WriteParts(parts); }

   private:
    TerminalConsole& owner_;
  };

  void WritePart(const TextPart& part);
  void StartDrawing();
  // Sets the model's window to the current area at the terminal's size.
  void ApplyArea();
  void FlushWhenDue();
  void Resize(platform::TerminalSize size);
  void Send();

  platform::Terminal& terminal_;
  ColorMode mode_;
  Charset charset_;
  // Flowing text: the line controls, the backspace and the bell act.
  ConsoleEncoder flowing_;
  ScreenSink screen_{*this};
  KeyReader keys_;
  std::uint8_t attr_ = 0x07;
  // The area of later text, laid anew on the terminal when its size changes.
  ScreenArea area_ = ScreenArea::kBelowScreen;
  platform::TerminalSize size_;
  std::unique_ptr<ScreenModel> model_;
  std::unique_ptr<ScreenRenderer> renderer_;
  std::string out_;
  int line_attr_ = 0x07;  // the attribute of flowing text on the terminal
  std::int64_t next_flush_ = 0;
  std::int64_t next_key_poll_ = 0;
  // The rows a redraw may still write into the history, and when it was
  // last grown.
  double rows_allowed_ = kBurstRows;
  std::int64_t allowed_at_ = 0;
  // What the renderers before a resize skipped.
  std::int64_t lines_not_shown_before_ = 0;
  bool restored_ = false;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_TERMINAL_CONSOLE_H_
