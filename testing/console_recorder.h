// Records the program's console text (WriteOut, WriteOutLn) while it lives,
// binding the output stream to itself and back to standard output at the
// end.
#ifndef QUILLET_TESTING_CONSOLE_RECORDER_H_
#define QUILLET_TESTING_CONSOLE_RECORDER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console_seam/console_writer.h"

namespace quillet::testing {

class ConsoleRecorder final : public TextSink {
 public:
  ConsoleRecorder();
  ~ConsoleRecorder() override;
  ConsoleRecorder(const ConsoleRecorder&) = delete;
  ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

  void Write(std::string_view bytes) override;

  // Everything written, as it was written.
  const std::string& Text() const { return text_; }
  // The text cut into lines at each of the console's line ends (a last line
  // without one included).
  std::vector<std::string> Lines() const;
  void Clear() { text_.clear(); }

  // Called at every write, before the bytes are recorded.
  void OnWrite(std::function<void(std::string_view)> hook) { hook_ = std::move(hook); }

 private:
  std::string text_;
  std::function<void(std::string_view)> hook_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_CONSOLE_RECORDER_H_
