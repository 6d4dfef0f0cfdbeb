#include "console_seam/console_device.h"

namespace quillet {

void SilentDevice::SetTextColor(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void SilentDevice::SetTextBackground(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

namespace {

// Never destroyed: the end of the run (the final message, the error report)
// uses the device from an exit hook, which may run after the destructors of
// static objects.
union Silent {
  constexpr Silent() : device() {}
  ~Silent() {}
  SilentDevice device;
};

constinit Silent silent;
ConsoleDevice* bound = &silent.device;

}  // namespace

ConsoleDevice& Device() { return *bound; }

void BindDevice(ConsoleDevice* device) { bound = device != nullptr ? device : &silent.device; }

}  // namespace quillet
