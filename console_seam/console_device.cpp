#include "console_seam/console_device.h"

namespace quillet {

void SilentDevice::SetTextColor(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void SilentDevice::SetTextBackground(std::uint8_t color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

namespace {

SilentDevice silent;
ConsoleDevice* bound = &silent;

}  // namespace

ConsoleDevice& Device() { return *bound; }

void BindDevice(ConsoleDevice* device) { bound = device != nullptr ? device : &silent; }

}  // namespace quillet
