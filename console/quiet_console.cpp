// Quiet mode binds a device that passes on everything but the choice of
// screen areas, and an output stream that drops what it is given; an ErrorText
// binds the console's own stream for as long as it lives. Like the console
// objects, these are never destroyed: the termination chain still writes.
#include "console/quiet_console.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console_start.h"
#include "console_seam/console_device.h"
#include "ending/termination.h"

namespace quillet {
namespace {

class QuietDevice final : public ConsoleDevice {
 public:
  explicit QuietDevice(ConsoleDevice& device) : device_(device) {}
  void SetTextColor(std::uint8_t color) override { device_.SetTextColor(color); }
  void SetTextBackground(std::uint8_t color) override { device_.SetTextBackground(color); }
  std::uint8_t TextAttr() const override { return device_.TextAttr(); }
  void UseArea(ScreenArea) override {}
  int Columns() const override { return device_.Columns(); }
  bool KeyWaiting() override { return device_.KeyWaiting(); }
  int ReadKey() override { return device_.ReadKey(); }
  void ReadLine() override { device_.ReadLine(); }
  void Tone(int hz, int ms) override { device_.Tone(hz, ms); }

 private:
  ConsoleDevice& device_;
};

class DroppingSink final : public TextSink {
 public:
  void Write(std::string_view) override {}
  void WriteParts(std::span<const TextPart>) override {}
  bool Prepares() const override { return true; }
  void Prepare(std::span<const TextPart>, std::string&) const override {}
  void WritePrepared(std::string_view) override {}
};

TextSink* console_output = nullptr;  // the stream of the console; set while quiet
ExitChainProc previous_chain = nullptr;
bool quiet_started = false;

void QuietExitStep() {
  BindOutput(console_output);
  console_output = nullptr;
  if (previous_chain != nullptr) previous_chain();
}

}  // namespace

void QuietConsole() {
  if (quiet_started) return;
  quiet_started = true;
  console_output = &OutputStream();
  BindConsole(new QuietDevice(Device()), new DroppingSink, nullptr);
  previous_chain = ExitChain();
  SetExitChain(&QuietExitStep);
}

ErrorText::ErrorText() : bound_(&OutputStream()) {
  if (console_output != nullptr) BindOutput(console_output);
}

ErrorText::~ErrorText() { BindOutput(bound_); }

}  // namespace quillet
