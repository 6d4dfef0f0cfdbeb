#include "console/key_reader.h"

#include <string>

#include "text/code_page.h"
#include "text/utf8.h"

namespace quillet {
namespace {

constexpr int kEsc = 27;
constexpr int kNoKey = -1;
// A key whose bytes were all discarded: look for the next one.
constexpr int kDiscarded = -2;

}  // namespace

bool KeyReader::KeyWaiting() {
  if (pending_key_ < 0) pending_key_ = NextKey(0);
  return pending_key_ >= 0;
}

int KeyReader::NextKey(int timeout_ms) {
  if (pending_key_ >= 0) {
    const int key = pending_key_;
    pending_key_ = -1;
    return key;
  }
  for (;;) {
    const int key = Decode(timeout_ms);
    if (key != kDiscarded) return key;
  }
}

int KeyReader::Decode(int timeout_ms) {
  int byte = pushed_byte_;
  pushed_byte_ = -1;
  if (byte < 0) byte = terminal_.ReadByte(timeout_ms);
  if (byte < 0) return kNoKey;
  if (byte >= 0x80 && charset_ == Charset::kCp866) return byte;
  if (byte >= 0x80 && charset_ == Charset::kKoi8r) {
    const int cp866 = Cp866ByteOf(Koi8rCodePoint(static_cast<unsigned char>(byte)));
    return cp866 >= 0 ? cp866 : kDiscarded;
  }
  if (byte >= 0xC0) return DecodeUtf8(byte);
  if (byte >= 0x80) return kDiscarded;  // a stray continuation byte
  if (byte != kEsc) return byte;

  const int next = terminal_.ReadByte(kSequenceWaitMs);
  if (next < 0) return kEsc;
  if (next == '[') {
    SkipControlSequence();
    return kDiscarded;
  }
  if (next == 'O') {
    (void)terminal_.ReadByte(kSequenceWaitMs);
    return kDiscarded;
  }
  if (next == kEsc) {
    // Esc pressed twice: the first is a key of its own.
    pushed_byte_ = next;
    return kEsc;
  }
  return kDiscarded;  // Alt and a key
}

void KeyReader::SkipControlSequence() {
  // Parameter and intermediate bytes (0x20-0x3F) up to a final byte
  // (0x40-0x7E); anything else ends the sequence as well.
  for (;;) {
    const int byte = terminal_.ReadByte(kSequenceWaitMs);
    if (byte < 0x20 || byte > 0x3F) return;
  }
}

int KeyReader::DecodeUtf8(int lead) {
  std::string bytes(1, static_cast<char>(lead));
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  while (extra-- > 0) {
    const int byte = terminal_.ReadByte(kSequenceWaitMs);
    if (byte < 0x80 || byte > 0xBF) {
      if (byte >= 0) pushed_byte_ = byte;
      return kDiscarded;
    }
    bytes += static_cast<char>(byte);
  }
  // Only a character in its shortest form is one: an overlong form (of Esc,
  // say) or a surrogate is no key.
  std::size_t at = 0;
  const char32_t code = quillet::DecodeUtf8(bytes, at);
  if (code == kInvalidUtf8 || at != bytes.size()) return kDiscarded;
  const int cp866 = Cp866ByteOf(code);
  return cp866 >= 0 ? cp866 : kDiscarded;
}

}  // namespace quillet
