// The program's one output text stream.
//
// All plain console text leaves the program through WriteOut and WriteOutLn.
// The stream is a sink that the console layer binds to the screen at start-up
// and that "/StdOut" rebinds to standard output; until something is bound it
// is standard output. Every write goes out at once; write errors are ignored.
#ifndef QUILLET_SUPPORT_CONSOLE_WRITER_H_
#define QUILLET_SUPPORT_CONSOLE_WRITER_H_

#include <string_view>

namespace quillet {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Writes code page 866 bytes; CR and LF act as on a terminal.
  virtual void Write(std::string_view bytes) = 0;
  // Sends what the sink has collected, for sinks that collect.
  virtual void Flush() {}
};

// Binds the stream to `sink` (not owned; it must outlive the binding).
// nullptr binds it back to standard output.
void BindOutput(TextSink* sink);
TextSink& OutputStream();

// Writes `text` to the stream.
void WriteOut(std::string_view text);
// Writes `text` and CR LF. A text longer than 253 bytes is cut to 253 so that
// text and line end stay within 255 bytes and the line always ends.
void WriteOutLn(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_SUPPORT_CONSOLE_WRITER_H_
