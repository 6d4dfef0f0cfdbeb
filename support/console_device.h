// The screen and keyboard as the lower layers see them.
//
// The console layer implements this over a terminal (or without one) and
// binds it at start-up; the error reporter and the Ctrl-Break handling use it
// for colours, the wait for Enter and the tone. Until a device is bound, a
// silent device stands in: colours are remembered but not shown, no key is
// ever waiting, and ReadLine returns at once.
#ifndef QUILLET_SUPPORT_CONSOLE_DEVICE_H_
#define QUILLET_SUPPORT_CONSOLE_DEVICE_H_

#include <cstdint>

namespace quillet {

// PC text-mode colours.
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kLightGray = 7;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Foreground colour 0..15 of later text.
  virtual void SetTextColor(std::uint8_t color) = 0;
  // Background colour 0..7 of later text.
  virtual void SetTextBackground(std::uint8_t color) = 0;
  // Foreground in bits 0-3, background in bits 4-6, blink in bit 7.
  virtual std::uint8_t TextAttr() const = 0;

  // 1-based inclusive screen coordinates; later output, clearing, cursor
  // positions and scrolling stay inside.
  virtual void Window(int left, int top, int right, int bottom) = 0;
  // Relative to the current window.
  virtual void GotoXY(int column, int row) = 0;
  // Blanks the window in the current colours; cursor to its top-left.
  virtual void ClearWindow() = 0;

  // Whether a keystroke is waiting; never waits.
  virtual bool KeyWaiting() = 0;
  // The next keystroke's character (Esc is 27), waiting for one.
  virtual int ReadKey() = 0;
  // Reads and discards a line typed up to Enter.
  virtual void ReadLine() = 0;
  // A tone of `hz` for `ms` milliseconds (the terminal bell).
  virtual void Tone(int hz, int ms) = 0;
};

// A device that shows nothing: colours are remembered (the attribute as the
// PC keeps it, blink bit included), no key is ever waiting, ReadLine returns
// at once. It stands in until a device is bound; the console without a
// terminal builds on it.
class SilentDevice : public ConsoleDevice {
 public:
  void SetTextColor(std::uint8_t color) override;
  void SetTextBackground(std::uint8_t color) override;
  std::uint8_t TextAttr() const override { return attr_; }
  void Window(int, int, int, int) override {}
  void GotoXY(int, int) override {}
  void ClearWindow() override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 0; }
  void ReadLine() override {}
  void Tone(int, int) override {}

 private:
  std::uint8_t attr_ = kLightGray;
};

// The bound device (never null).
ConsoleDevice& Device();
// Binds `device` (not owned); nullptr binds the silent device.
void BindDevice(ConsoleDevice* device);

}  // namespace quillet

#endif  // QUILLET_SUPPORT_CONSOLE_DEVICE_H_
