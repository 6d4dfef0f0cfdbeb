#include "support/console_writer.h"

#include <string>

#include "platform/standard_streams.h"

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
TextSink* bound = &standard_output;

// Text and line end together stay within the bounded text length.
constexpr std::size_t kLineTextMax = 253;

}  // namespace

void BindOutput(TextSink* sink) { bound = sink != nullptr ? sink : &standard_output; }

TextSink& OutputStream() { return *bound; }

void WriteOut(std::string_view text) { bound->Write(text); }

void WriteOutLn(std::string_view text) {
  std::string line(text.substr(0, kLineTextMax));
  line += "\r\n";
  bound->Write(line);
}

}  // namespace quillet
