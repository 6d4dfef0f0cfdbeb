/*
 * Sends console text to whichever sink is bound, standard output by default. The plain calls pass
 * bytes on; the calls with parts first cut them by characters, then recode and join them, so a
 * line reaches the sink in one Write.
 */
#include "support/console_writer.h"

#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "support/charset_convert.h"

namespace quillet {
namespace {

class StandardOutputSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override {
    // Console writes report no failure: a closed stream loses the text.
    (void)platform::WriteStandard(platform::StandardStream::kOutput, bytes);
  }
};

StandardOutputSink standard_output;
// Never null: BindOutput turns nullptr into the standard sink, so the writers use it unchecked.
TextSink* bound = &standard_output;

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void TextSink::WriteParts(std::span<const TextPart> parts) {
  std::string text;
  for (const TextPart& part : parts) (void)AppendCp866Form(part.bytes, part.charset, text);
  Write(text);
}

void BindOutput(TextSink* sink) { bound = sink != nullptr ? sink : &standard_output; }

TextSink& OutputStream() { return *bound; }

void WriteOut(std::string_view text) { bound->Write(text); }

void WriteOutLn(std::string_view text) {
  std::string line(text.substr(0, kLineTextMax));
  line += kLineEnd;
  bound->Write(line);
}

// Shortens the parts in place and returns how many to keep. With a limit of 253, parts of 250, 10
// and 5 characters become 250 and 3, and the result is 2.
std::size_t CutLineParts(std::span<TextPart> parts) {
  std::size_t left = kLineTextMax;
  std::size_t kept = 0;
  for (TextPart& part : parts) {
    if (left == 0) break;
    const std::size_t size = CharsPrefixSize(part.bytes, part.charset, left);
    // Each character of the kept prefix counts one.
    left -= CharCount(part.bytes.substr(0, size), part.charset);
    part.bytes = part.bytes.substr(0, size);
    ++kept;
  }
  return kept;
}

void WriteOutLn(std::initializer_list<TextPart> parts) {
  std::vector<TextPart> cut;
  cut.reserve(parts.size() + 1);
  cut.assign(parts.begin(), parts.end());
  // The line end is added only after the cut, so it is never cut off itself.
  cut.resize(CutLineParts(cut));
  cut.push_back(TextPart{kLineEnd});
  bound->WriteParts(cut);
}

}  // namespace quillet
