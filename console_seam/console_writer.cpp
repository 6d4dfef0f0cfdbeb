#include "console_seam/console_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "platform/standard_streams.h"
#include "text/charset_convert.h"

namespace quillet {
namespace {

class StandardOutputSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override {
    // Console writes report no failure: a closed stream loses the text.
    (void)platform::WriteStandard(platform::StandardStream::kOutput, bytes);
  }
};

// Never destroyed: the termination chain writes through it from an exit
// hook, which may run after the destructors of static objects.
union StandardOutput {
  constexpr StandardOutput() : sink() {}
  ~StandardOutput() {}
  StandardOutputSink sink;
};

constinit StandardOutput standard_output;
TextSink* bound = &standard_output.sink;

// The line end of console text: the host's, as its text tools expect it.
std::string_view LineEnd() { return platform::HostLineEnd(); }

}  // namespace

void TextSink::WriteParts(std::span<const TextPart> parts) {
  std::string text;
  for (const TextPart& part : parts) (void)AppendCp866Form(part.bytes, part.charset, text);
  Write(text);
}

void TextSink::Prepare(std::span<const TextPart> parts, std::string& out) const {
  for (const TextPart& part : parts) (void)AppendCp866Form(part.bytes, part.charset, out);
}

void BindOutput(TextSink* sink) { bound = sink != nullptr ? sink : &standard_output.sink; }

TextSink& OutputStream() { return *bound; }

void WriteOut(std::string_view text) { bound->Write(text); }

void WriteOutLn(std::string_view text) {
  std::string line(text.substr(0, kLineTextMax));
  line += LineEnd();
  bound->Write(line);
}

namespace {

// The parts of a line cut to kLineTextMax characters, and its line end.
class CutLine {
 public:
  explicit CutLine(std::span<const TextPart> parts) {
    if (parts.size() + 1 > kInPlace) spilled_.reserve(parts.size() + 1);
    std::size_t left = kLineTextMax;
    for (const TextPart& part : parts) {
      if (left == 0) break;
      if (part.charset == Charset::kCp866) {
        // A byte is a character.
        const std::size_t size = std::min(part.bytes.size(), left);
        left -= size;
        Add(TextPart{part.bytes.substr(0, size), part.charset});
        continue;
      }
      const std::size_t size = CharsPrefixSize(part.bytes, part.charset, left);
      // Each character of the kept prefix counts one.
      left -= CharCount(part.bytes.substr(0, size), part.charset);
      Add(TextPart{part.bytes.substr(0, size), part.charset});
    }
    Add(TextPart{LineEnd()});
  }

  std::span<const TextPart> Parts() const {
    if (!spilled_.empty()) return spilled_;
    return {in_place_.data(), count_};
  }

 private:
  static constexpr std::size_t kInPlace = 12;

  void Add(TextPart part) {
    if (spilled_.capacity() > 0) {
      spilled_.push_back(part);
    } else {
      in_place_[count_++] = part;
    }
  }

  std::array<TextPart, kInPlace> in_place_;
  std::size_t count_ = 0;
  std::vector<TextPart> spilled_;
};

}  // namespace

void WriteOutLn(std::span<const TextPart> parts) { WriteLineTo(*bound, parts); }

void WriteLineTo(TextSink& sink, std::span<const TextPart> parts) {
  sink.WriteParts(CutLine(parts).Parts());
}

void WriteOutLn(std::initializer_list<TextPart> parts) {
  WriteOutLn(std::span<const TextPart>(parts.begin(), parts.size()));
}

void PrepareLine(const TextSink& sink, std::span<const TextPart> parts, std::string& out) {
  // Most lines are code page 866 and short enough as they are: they need
  // nothing cut.
  constexpr std::size_t kInPlace = 12;
  if (parts.size() < kInPlace) {
    std::array<TextPart, kInPlace> whole;
    std::size_t size = 0;
    bool plain = true;
    for (std::size_t i = 0; i < parts.size() && plain; ++i) {
      plain = parts[i].charset == Charset::kCp866;
      size += parts[i].bytes.size();
      whole[i] = parts[i];
    }
    if (plain && size <= kLineTextMax) {
      whole[parts.size()] = TextPart{LineEnd()};
      sink.Prepare({whole.data(), parts.size() + 1}, out);
      return;
    }
  }
  sink.Prepare(CutLine(parts).Parts(), out);
}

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

}  // namespace quillet
