// The input of a batch read as it comes: large reads cut into batches of
// whole messages.
//
// A message begins with a separator line, a line whose first byte is a form
// feed; the input's first message begins at the input's start. A batch ends
// right before the last separator line that the bytes read so far hold; the
// bytes from there on begin the next batch. A form feed begins a line only
// behind a complete line end, so every line end rule of the text reader
// (text_lines.h) holds across batches: a CR LF that two reads split stays
// one line end, and a lone CR at the end of a batch is one. End padding (a
// run of Ctrl-Z, CR and LF from a Ctrl-Z on that ends the input) is known
// only at the input's end, and only the last batch can hold it: it is cut
// off there. A message larger than a batch makes the batch's buffer grow
// while the memory available allows it; beyond that the program ends with
// run-time error 203 (std::bad_alloc, text_file.h).
//
// The lines of a batch are those that the text reader without line bits
// gives for the same bytes, and the batches one after another give the
// lines of the whole input.
#ifndef QUILLET_STORAGE_MESSAGE_STREAM_H_
#define QUILLET_STORAGE_MESSAGE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "storage/open_files.h"
#include "storage/text_lines.h"
#include "text/short_text.h"

namespace quillet {

// What a read gives: bytes, or none at the end of the input; a failure,
// with the failure code of the read (that of ReadFileBytes); or, apart from
// every code, nothing because the read gave up waiting for bytes
// (FileSource::SetWaiting), which is no failure of the input.
struct ReadResult {
  ResultCode error = 0;
  bool abandoned = false;

  bool ok() const { return error == 0 && !abandoned; }
};

// Where the stream's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; `got` 0 at the end of the input.
  virtual ReadResult Read(char* buffer, std::size_t size, std::size_t& got) = 0;
};

// The bytes of an open file (or of standard input).
class FileSource final : public ByteSource {
 public:
  explicit FileSource(FileVar& file);
  // While a read would wait for bytes (a pipe, a terminal), `waiting` is
  // called every `interval_ms`; when it returns true the read gives up
  // (ReadResult::abandoned). Empty: reads wait as long as they must.
  void SetWaiting(std::function<bool()> waiting, int interval_ms = 50);
  ReadResult Read(char* buffer, std::size_t size, std::size_t& got) override;

 private:
  FileVar& file_;
  bool regular_;
  std::function<bool()> waiting_;
  int interval_ms_ = 50;
};

// One batch of whole messages. The object keeps its buffer from one batch
// to the next, so that a batch reused costs no allocation.
class TextBatch {
 public:
  // The batch's bytes, end padding cut off.
  std::string_view Text() const { return {buffer_.get(), size_}; }
  // Whether this is the input's first batch, and whether the input ends
  // with it (a last batch may be empty).
  bool First() const { return first_; }
  bool Last() const { return last_; }

 private:
  friend class MessageStream;

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  bool first_ = false;
  bool last_ = false;
};

class MessageStream {
 public:
  // The bytes a batch is filled with before it is cut, at least.
  static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

  // Reads `source` (which must outlive the stream) in batches of about
  // `batch_bytes` bytes (1 at least).
  explicit MessageStream(ByteSource& source, std::size_t batch_bytes = kBatchBytes);

  // Fills `batch` with the next batch: every whole message up to the last
  // separator line read so far, or at the input's end everything that is
  // left. A read that returns fewer bytes than asked for (a pipe with
  // nothing more for now) ends a batch as soon as it can be cut, so that a
  // slow stream is filtered as it comes. Returns the read's result: when it
  // is not ok() (a failure, or a wait given up), `batch` holds nothing and
  // every later call returns the same. After the last batch every call
  // gives an empty last batch.
  [[nodiscard]] ReadResult Next(TextBatch& batch);

  // How the input's first line ends, known once the first batch is out
  // (kNone for an input without a line end).
  LineEnd FirstLineEnd() const { return first_end_; }

 private:
  // Makes room for `size` bytes in `batch`, keeping its first `keep` bytes.
  void Reserve(TextBatch& batch, std::size_t size, std::size_t keep) const;

  ByteSource& source_;
  std::size_t batch_bytes_;
  std::string carry_;  // the bytes read beyond the last cut
  bool started_ = false;
  bool ended_ = false;
  ReadResult stopped_;  // the result that ended the reading
  LineEnd first_end_ = LineEnd::kNone;
};

// The lines of the open regular file `file` as the text reader would give
// them, counted with reads at positions of their own (the file's position
// stays). Returns 0 or the failure code of a read.
[[nodiscard]] ResultCode CountFileLines(FileVar& file, std::uint64_t& lines);

}  // namespace quillet

#endif  // QUILLET_STORAGE_MESSAGE_STREAM_H_
