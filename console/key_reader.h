// KeyReader: keystrokes from the bytes a terminal sends.
//
// A lone Esc (byte 27 with nothing following at once) is the key Esc, 27.
// The sequences that function and cursor keys send (Esc [ ... final byte,
// Esc O x) and Alt combinations (Esc and one byte) are read whole and
// discarded, so an arrow key is never taken for Esc. A character typed
// becomes its code page 866 byte, read in the terminal's charset (UTF-8,
// KOI8-R or code page 866); one the code page lacks is dropped.
#ifndef QUILLET_CONSOLE_KEY_READER_H_
#define QUILLET_CONSOLE_KEY_READER_H_

#include "platform/terminal.h"
#include "text/charset.h"

namespace quillet {

class KeyReader {
 public:
  // How long the rest of a sequence may take to arrive after its first byte.
  static constexpr int kSequenceWaitMs = 40;

  explicit KeyReader(platform::Terminal& terminal, Charset charset = Charset::kUtf8)
      : terminal_(terminal), charset_(charset) {}

  // The next key (0..255), waiting at most `timeout_ms` for its first byte
  // (0: not at all, negative: until one comes); -1 when none came. A key
  // found by KeyWaiting is kept for the next call.
  int NextKey(int timeout_ms);
  // Whether a key is waiting; never waits for one to be typed.
  bool KeyWaiting();

 private:
  // One key or -1 from the bytes, the first waited for `timeout_ms`.
  int Decode(int timeout_ms);
  void SkipControlSequence();
  int DecodeUtf8(int lead);

  platform::Terminal& terminal_;
  Charset charset_;
  int pending_key_ = -1;
  int pushed_byte_ = -1;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_KEY_READER_H_
