// Reads arbitrary terminal input as keys and checks what must hold for any
// bytes: every key is a byte value, no more keys come than bytes, Esc comes
// only from an Esc byte, and looking whether a key waits never changes the
// keys read. Input without Esc is compared with a plain decoding: code page
// 866 bytes are the keys, KOI8-R bytes and valid UTF-8 characters become
// their code page 866 bytes, and a character the code page lacks is no key.
//
// The first byte chooses the charset (its value modulo 3: UTF-8, KOI8-R,
// code page 866) and, with bit 2 set, makes the second byte the pause mark:
// each of its copies in the rest stands for a moment without input, as when
// a sequence's bytes come apart. The rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/key_reader.h"
#include "testing/fake_terminal.h"
#include "text/charset.h"
#include "text/code_page.h"
#include "text/utf8.h"

namespace {

using quillet::Charset;
using quillet::testing::FakeTerminal;

constexpr int kEsc = 27;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Input {
  Charset charset = Charset::kUtf8;
  bool pauses = false;
  unsigned char pause = 0;
  std::string_view bytes;
};

void Queue(FakeTerminal& terminal, const Input& input) {
  for (const char c : input.bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (input.pauses && byte == input.pause) {
      terminal.Pause();
    } else {
      terminal.input.push_back(byte);
    }
  }
}

// Every key of the input. With `look_first`, KeyWaiting is asked before
// each read, as the batch loop asks it.
std::vector<int> Keys(const Input& input, bool look_first) {
  FakeTerminal terminal;
  Queue(terminal, input);
  const std::size_t queued = terminal.input.size();
  quillet::KeyReader reader(terminal, input.charset);
  std::vector<int> keys;
  for (std::size_t calls = 0;; ++calls) {
    // Every call takes at least one byte or pause, a byte put back by the
    // call before it aside.
    Check(calls <= 2 * queued + 2);
    // A key found waiting stays waiting until it is read.
    if (look_first && reader.KeyWaiting() && calls % 3 == 0) Check(reader.KeyWaiting());
    const int key = reader.NextKey(0);
    if (key < 0) {
      if (terminal.input.empty()) break;
      continue;
    }
    Check(key <= 255);
    keys.push_back(key);
  }
  Check(terminal.written.empty());
  return keys;
}

// The keys of input without Esc and without pauses, decoded plainly; false
// when the input is no text of its charset (invalid UTF-8).
bool PlainKeys(const Input& input, std::vector<int>& keys) {
  const std::string_view text = input.bytes;
  if (input.charset == Charset::kUtf8) {
    for (std::size_t at = 0; at < text.size();) {
      const char32_t code = quillet::DecodeUtf8(text, at);
      if (code == quillet::kInvalidUtf8) return false;
      const int byte = code < 0x80 ? static_cast<int>(code) : quillet::Cp866ByteOf(code);
      if (byte >= 0) keys.push_back(byte);
    }
    return true;
  }
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || input.charset == Charset::kCp866) {
      keys.push_back(byte);
    } else {
      const int cp866 = quillet::Cp866ByteOf(quillet::Koi8rCodePoint(byte));
      if (cp866 >= 0) keys.push_back(cp866);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr Charset kCharsets[] = {Charset::kUtf8, Charset::kKoi8r, Charset::kCp866};
  Input input;
  input.charset = kCharsets[data[0] % 3];
  input.pauses = (data[0] & 4) != 0;
  input.pause = data[1];
  input.bytes = std::string_view(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::vector<int> keys = Keys(input, false);
  Check(keys.size() <= input.bytes.size());
  const bool has_esc = input.bytes.find(static_cast<char>(kEsc)) != std::string_view::npos;
  for (const int key : keys) Check(key != kEsc || has_esc);
  Check(Keys(input, true) == keys);

  const bool has_pause =
      input.pauses && input.bytes.find(static_cast<char>(input.pause)) != std::string_view::npos;
  std::vector<int> plain;
  if (!has_esc && !has_pause && PlainKeys(input, plain)) Check(keys == plain);
  return 0;
}
