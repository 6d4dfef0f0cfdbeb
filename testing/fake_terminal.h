// A terminal for tests: records what the program sends, hands out the input
// bytes a test queued, and logs mode changes.
#ifndef QUILLET_TESTING_FAKE_TERMINAL_H_
#define QUILLET_TESTING_FAKE_TERMINAL_H_

#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace quillet::testing {

class FakeTerminal final : public platform::Terminal {
 public:
  // The input byte that stands for a pause: a timed read finds nothing then.
  static constexpr int kPause = -1;

  explicit FakeTerminal(int columns = 80, int rows = 25) { size_ = {columns, rows}; }

  platform::TerminalSize Size() override { return size_; }
  void Write(std::string_view bytes) override {
    written += bytes;
    ++writes;
  }
  int ReadByte(int /*timeout_ms*/) override {
    if (input.empty()) return -1;
    const int byte = input.front();
    input.pop_front();
    return byte;
  }
  void EnterKeyMode() override { modes += 'K'; }
  void EnterLineMode() override { modes += 'L'; }
  void RestoreMode() override { modes += 'R'; }
  bool InForeground() override { return foreground; }

  void Type(std::string_view bytes) {
    for (const char c : bytes) input.push_back(static_cast<unsigned char>(c));
  }
  void Pause() { input.push_back(kPause); }
  void Resize(int columns, int rows) { size_ = {columns, rows}; }

  std::string written;
  int writes = 0;
  std::deque<int> input;
  std::string modes;
  bool foreground = true;

 private:
  platform::TerminalSize size_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_FAKE_TERMINAL_H_
