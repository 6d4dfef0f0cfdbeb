// The screen and keyboard as the lower layers see them.
//
// The console layer implements this over a terminal (or without one) and
// binds it at start-up; the error reporter and the Ctrl-Break handling use it
// for colours, the wait for Enter and the tone, the batch for the screen's
// areas. Until a device is bound, a silent device stands in: colours are
// remembered but not shown, no key is ever waiting, and ReadLine returns at
// once.
//
// The screen has two areas: the bottom row holds the progress line, and the
// rows above it hold the messages, which scroll there. Text written before
// any area is chosen simply flows onto the screen as lines (the banner, the
// help).
#ifndef QUILLET_CONSOLE_SEAM_CONSOLE_DEVICE_H_
#define QUILLET_CONSOLE_SEAM_CONSOLE_DEVICE_H_

#include <cstdint>

namespace quillet {

// PC text-mode colours.
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kLightGray = 7;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;

// Where later text goes on the screen.
enum class ScreenArea {
  // The rows above the bottom row, cleared; text starts at their top.
  kMessages,
  // The bottom row alone; text starts at its first column.
  kProgressRow,
  // The whole screen, text starting at the bottom row's first column: each
  // line end scrolls everything shown up by one row, so what comes is shown
  // below the screen as it was. Before anything was drawn in an area, text
  // just goes on flowing.
  kBelowScreen,
};

// What ReadKey gives for the Esc key.
inline constexpr int kEscKey = 27;

// The width of a screen whose size cannot be known.
inline constexpr int kDefaultScreenColumns = 80;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Foreground colour 0..15 of later text.
  virtual void SetTextColor(std::uint8_t color) = 0;
  // Background colour 0..7 of later text.
  virtual void SetTextBackground(std::uint8_t color) = 0;
  // Foreground in bits 0-3, background in bits 4-6, blink in bit 7.
  virtual std::uint8_t TextAttr() const = 0;

  // Later output goes to `area`; a cleared area is blanked in the current
  // colours.
  virtual void UseArea(ScreenArea area) = 0;
  // How many columns a row of the screen has now.
  virtual int Columns() const = 0;

  // Whether a keystroke is waiting; never waits.
  virtual bool KeyWaiting() = 0;
  // The next keystroke's character (kEscKey for Esc), waiting for one.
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
  void UseArea(ScreenArea) override {}
  int Columns() const override { return kDefaultScreenColumns; }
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

#endif  // QUILLET_CONSOLE_SEAM_CONSOLE_DEVICE_H_
