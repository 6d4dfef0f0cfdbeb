// The program's one output text stream.
//
// All plain console text leaves the program through WriteOut and WriteOutLn.
// The stream is a sink that the console layer binds to the screen at start-up
// and that "/StdOut" rebinds to standard output; until something is bound it
// is standard output. Every write goes out at once; write errors are ignored.
//
// Console text is code page 866. A line may hold parts in another charset
// (a message's line in UTF-8 or KOI8-R): the sink shows each part from its
// own charset, and cuts count characters, so that no cut splits one.
#ifndef QUILLET_CONSOLE_SEAM_CONSOLE_WRITER_H_
#define QUILLET_CONSOLE_SEAM_CONSOLE_WRITER_H_

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace quillet {

// A piece of console text and the charset of its bytes.
struct TextPart {
  std::string_view bytes;
  Charset charset = Charset::kCp866;
};

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Writes code page 866 bytes; CR and LF act as on a terminal.
  virtual void Write(std::string_view bytes) = 0;
  // Writes the parts in order, each in its charset. This one writes each
  // part's cp866 form; sinks that show more than code page 866 has convert
  // the parts themselves.
  virtual void WriteParts(std::span<const TextPart> parts);
  // Sends what the sink has collected, for sinks that collect.
  virtual void Flush() {}

  // Console text made ready away from the sink, on any thread. A sink whose
  // text is a stream of bytes of its own (no screen: windows, cursor and
  // clearing show nothing there) may say so: Prepare then appends to `out`
  // the bytes that WriteParts(parts) would send, and WritePrepared sends
  // bytes so made as WriteParts would have sent them. Prepare only reads
  // the sink, so threads may prepare text for one sink side by side. The
  // defaults prepare the cp866 form, as WriteParts does.
  virtual bool Prepares() const { return false; }
  virtual void Prepare(std::span<const TextPart> parts, std::string& out) const;
  virtual void WritePrepared(std::string_view bytes) { Write(bytes); }
};

// The most characters of a line's text: text and line end together stay
// within the bounded text length.
inline constexpr std::size_t kLineTextMax = 253;

// Binds the stream to `sink` (not owned; it must outlive the binding).
// nullptr binds it back to standard output.
void BindOutput(TextSink* sink);
TextSink& OutputStream();

// Writes `text` to the stream.
void WriteOut(std::string_view text);
// Writes `text` and the console's line end (the host's: LF on POSIX, CR LF
// on Windows). A text longer than 253 bytes is cut to 253 so that text and
// line end stay within 255 bytes and the line always ends.
void WriteOutLn(std::string_view text);
// Writes the parts and the line end, cut as the text above by its characters (each
// byte of code page 866 or KOI8-R, each character or invalid byte of UTF-8
// counting one): the characters after the 253rd are left out, never a part
// of one.
void WriteOutLn(std::initializer_list<TextPart> parts);
void WriteOutLn(std::span<const TextPart> parts);
// The same, written to `sink` instead of the stream.
void WriteLineTo(TextSink& sink, std::span<const TextPart> parts);

// Appends to `out` what WriteOutLn(parts) would send to `sink`, prepared
// (TextSink::Prepare): the same cut, the same line end.
void PrepareLine(const TextSink& sink, std::span<const TextPart> parts, std::string& out);

// Cuts `parts` in place as WriteOutLn cuts them. Result: how many of them,
// from the first, the line keeps; those after are left out.
std::size_t CutLineParts(std::span<TextPart> parts);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_SEAM_CONSOLE_WRITER_H_
