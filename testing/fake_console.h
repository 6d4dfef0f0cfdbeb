// A console for the batch that binds nothing: the device, the console
// text, the progress line, standard output and the messenger that
// BatchServices hands to the batch, each recording what it was given, so
// that a test runs the batch without the program's console.
#ifndef QUILLET_TESTING_FAKE_CONSOLE_H_
#define QUILLET_TESTING_FAKE_CONSOLE_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/messenger.h"
#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "run/batch_services.h"

namespace quillet::testing {

// Keys pressed ahead, read one after another.
class FakeDevice final : public SilentDevice {
 public:
  void Press(int key) { keys_.push_back(key); }
  bool KeyWaiting() override { return !keys_.empty(); }
  int ReadKey() override;

 private:
  std::deque<int> keys_;
};

// Text as it was written; with `prepares`, a sink that takes the text the
// workers prepare, as a console without a screen does.
class TextRecorder final : public TextSink {
 public:
  explicit TextRecorder(bool prepares = false) : prepares_(prepares) {}
  void Write(std::string_view bytes) override { text += bytes; }
  bool Prepares() const override { return prepares_; }

  std::string text;

 private:
  bool prepares_;
};

// Standard output: a file or a pipe by default, whose bytes are kept; on a
// terminal the messages are shown among the console text, on `screen`.
class FakeConsoleOutput final : public ConsoleOutput {
 public:
  explicit FakeConsoleOutput(TextSink& screen) : screen_(screen) {}
  void Flush() override {}
  void Collect(bool) override {}
  bool TextStream(platform::StandardStream& stream) override;
  bool IsTerminal() override { return terminal; }
  bool Write(std::string_view text, Charset charset) override;

  bool terminal = false;
  std::string written;  // what went to standard output that is no terminal

 private:
  TextSink& screen_;
};

// A messenger that writes its lines to `console` and its progress lines,
// as "current/total" or "current lines" and a line end, to `progress`.
class FakeMessenger final : public Messenger {
 public:
  FakeMessenger(TextSink& console, TextSink& progress)
      : Messenger(false, false), console_(console), progress_(progress) {}
  void Write(std::string_view text) override { console_.Write(text); }
  void WriteLn(std::string_view text) override;
  void ShowPlain(std::string_view text) override { WriteLn(text); }
  void Progress(std::int32_t current, std::int32_t total) override;
  void ProgressCount(std::int32_t current) override;

 private:
  TextSink& console_;
  TextSink& progress_;
};

// The whole console. `prepares`: the console text is taken prepared.
class FakeConsole {
 public:
  explicit FakeConsole(bool prepares = false)
      : console(prepares), output(console), messenger(console, progress_line) {}
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;

  // The services of a batch on this console, with `report` (may be null).
  BatchServices Services(RemovalReport* report = nullptr);
  // The progress lines drawn, one to an entry.
  std::vector<std::string> ProgressLines() const;

  FakeDevice device;
  TextRecorder console;
  TextRecorder progress_line;
  FakeConsoleOutput output;
  FakeMessenger messenger;
  // Whether the console shows a progress line (on progress_line).
  bool shows_progress = false;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_FAKE_CONSOLE_H_
