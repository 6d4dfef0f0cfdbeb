// Fuzzes the streaming reader over arbitrary bytes, batch sizes and read
// sizes.
//
// The first byte of the input is the batch size (1 to 256), the second the
// most bytes one read gives (1 to 256; 0: all that is asked for), the rest
// the input. The batches one after another must give the lines that the
// whole-file splitter gives and the same first line end; each batch after
// the first must begin with a form feed behind a line end, and the batches
// joined must be the input without its end padding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_list.h"
#include "storage/message_stream.h"
#include "storage/text_lines.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class BytesSource final : public quillet::ByteSource {
 public:
  BytesSource(std::string_view bytes, std::size_t most) : bytes_(bytes), most_(most) {}
  quillet::ReadResult Read(char* buffer, std::size_t size, std::size_t& got) override {
    got = std::min({size, most_ == 0 ? size : most_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, got);
    at_ += got;
    return {};
  }

 private:
  std::string_view bytes_;
  std::size_t most_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t batch_bytes = std::size_t{bytes[0]} + 1;
  const std::size_t most_read = bytes[1];
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 2, size - 2);

  auto buffer = std::unique_ptr<char[]>(new char[data.size() + 1]);
  std::memcpy(buffer.get(), data.data(), data.size());
  quillet::LineList whole;
  const quillet::LineEnd first = quillet::AddTextLines(whole, std::move(buffer), data.size(), 0);

  BytesSource source(data, most_read);
  quillet::MessageStream stream(source, batch_bytes);
  quillet::TextBatch batch;
  // The next batch reuses the buffer, so each batch's lines are copied out.
  std::vector<std::string> lines;
  std::vector<std::string_view> views;
  std::string joined;
  for (bool first_batch = true;; first_batch = false) {
    Check(stream.Next(batch).ok());
    Check(batch.First() == first_batch);
    const std::string_view text = batch.Text();
    if (!first_batch && !text.empty()) {
      Check(text.front() == '\f');
      Check(joined.back() == '\r' || joined.back() == '\n');
    }
    joined += text;
    views.clear();
    (void)quillet::AppendLineViews(text, views);
    lines.insert(lines.end(), views.begin(), views.end());
    if (batch.Last()) break;
    Check(!text.empty());
  }
  Check(stream.FirstLineEnd() == first);
  Check(joined == data.substr(0, quillet::SizeWithoutEndPadding(data)));
  Check(static_cast<std::size_t>(whole.Count()) == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Check(whole.GetLine(static_cast<std::int32_t>(i + 1)) == lines[i]);
  }
  return 0;
}
