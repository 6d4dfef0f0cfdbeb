#include "support/console_device.h"

namespace quillet {
namespace {

// Stands in until the console layer binds a real device: remembers colours,
// shows nothing, never has a key.
class SilentDevice final : public ConsoleDevice {
 public:
  void SetTextColor(std::uint8_t color) override {
    attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (color & 0x0F));
  }
  void SetTextBackground(std::uint8_t color) override {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
  }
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

SilentDevice silent;
ConsoleDevice* bound = &silent;

}  // namespace

ConsoleDevice& Device() { return *bound; }

void BindDevice(ConsoleDevice* device) { bound = device != nullptr ? device : &silent; }

}  // namespace quillet
