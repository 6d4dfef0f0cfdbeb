// A batch is filled with reads until it holds at least the batch size and a
// place to cut it; the cut is the last form feed that follows a line end.
// Each read's new bytes are searched once, backwards from their end, so a
// message that takes many reads costs no search of what came before. When
// the buffer is full and holds no place to cut, one message fills it: the
// buffer doubles. The bytes behind the cut are kept aside and begin the next
// batch.
#include "storage/message_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_system.h"
#include "platform/memory.h"
#include "storage/text_file.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

// The room a batch has for a read beyond the bytes it takes over, at least.
constexpr std::size_t kLeastRead = std::size_t{64} << 10;
// A buffer that grew for a large message goes back to the batch size once
// it is this many times larger and nothing needs it.
constexpr std::size_t kShrinkFactor = 4;
constexpr std::size_t kCountPiece = std::size_t{1} << 20;

bool IsLineEndByte(char byte) { return byte == '\r' || byte == '\n'; }

// The last place in data[from, to) where a batch may end: a form feed right
// behind a line end. 0 when there is none; `from` is 1 at least.
std::size_t LastCut(const char* data, std::size_t from, std::size_t to) {
  std::string_view bytes(data, to);
  for (std::size_t at = to; at > from;) {
    const std::size_t feed = bytes.rfind(kFormFeed, at - 1);
    if (feed == std::string_view::npos || feed < from) return 0;
    if (IsLineEndByte(data[feed - 1])) return feed;
    at = feed;
  }
  return 0;
}

LineEnd FirstLineEndOf(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return LineEnd::kNone;
  if (text[at] == '\n') return LineEnd::kLf;
  return at + 1 < text.size() && text[at + 1] == '\n' ? LineEnd::kCrLf : LineEnd::kCr;
}

}  // namespace

FileSource::FileSource(FileVar& file)
    : file_(file), regular_(platform::IsRegularHostFile(file.host)) {}

void FileSource::SetWaiting(std::function<bool()> waiting, int interval_ms) {
  waiting_ = std::move(waiting);
  interval_ms_ = interval_ms;
}

ReadResult FileSource::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!regular_ && waiting_) {
    while (!platform::WaitForInput(file_.host, interval_ms_)) {
      if (waiting_()) return {.abandoned = true};
    }
  }
  return {.error = ReadFileBytes(file_, buffer, size, got)};
}

MessageStream::MessageStream(ByteSource& source, std::size_t batch_bytes)
    : source_(source), batch_bytes_(std::max<std::size_t>(batch_bytes, 1)) {}

void MessageStream::Reserve(TextBatch& batch, std::size_t size, std::size_t keep) const {
  const bool too_large =
      batch.capacity_ > kShrinkFactor * std::max(batch_bytes_, kLeastRead) && size <= batch_bytes_;
  if (batch.capacity_ >= size && !too_large) return;
  NeedMemory(size);
  std::unique_ptr<char[]> grown(new char[size]);
  platform::AdviseLargeBuffer(grown.get(), size);
  if (keep > 0) std::memcpy(grown.get(), batch.buffer_.get(), keep);
  batch.buffer_ = std::move(grown);
  batch.capacity_ = size;
}

ReadResult MessageStream::Next(TextBatch& batch) {
  batch.size_ = 0;
  batch.first_ = !started_;
  batch.last_ = ended_;
  if (!stopped_.ok()) return stopped_;
  if (ended_) {
    started_ = true;
    return {};
  }
  Reserve(batch, std::max(batch_bytes_, carry_.size() + kLeastRead), 0);
  std::memcpy(batch.buffer_.get(), carry_.data(), carry_.size());
  std::size_t size = carry_.size();
  carry_.clear();
  std::size_t cut = 0;
  for (;;) {
    if (size == batch.capacity_) {
      if (cut > 0) break;
      // One message fills the buffer.
      Reserve(batch, 2 * batch.capacity_, size);
    }
    const std::size_t asked = batch.capacity_ - size;
    std::size_t got = 0;
    const ReadResult read = source_.Read(batch.buffer_.get() + size, asked, got);
    if (!read.ok()) {
      stopped_ = read;
      return read;
    }
    if (got == 0) {
      ended_ = true;
      break;
    }
    const std::size_t found =
        LastCut(batch.buffer_.get(), std::max<std::size_t>(size, 1), size + got);
    if (found > 0) cut = found;
    size += got;
    if (cut > 0 && (size >= batch_bytes_ || got < asked)) break;
  }
  const std::string_view read(batch.buffer_.get(), size);
  if (ended_) {
    batch.size_ = SizeWithoutEndPadding(read);
    batch.last_ = true;
  } else {
    batch.size_ = cut;
    carry_.assign(read.substr(cut));
  }
  if (!started_) first_end_ = FirstLineEndOf(batch.Text());
  started_ = true;
  return {};
}

ResultCode CountFileLines(FileVar& file, std::uint64_t& lines) {
  lines = 0;
  NeedMemory(kCountPiece);
  const std::unique_ptr<char[]> piece(new char[kCountPiece]);
  TextLineCounter counter;
  for (std::uint64_t at = 0;;) {
    std::size_t got = 0;
    const ResultCode code = platform::ReadHostFileAt(file.host, at, piece.get(), kCountPiece, got);
    if (code != 0) return code;
    if (got == 0) break;
    counter.Add({piece.get(), got});
    at += got;
  }
  lines = counter.Lines();
  return 0;
}

}  // namespace quillet
