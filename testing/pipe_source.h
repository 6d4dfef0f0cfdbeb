// A pipe that a background thread fills with given bytes, named so that a
// file operation can open it: a stream whose size is not known up front;
// a named pipe that never delivers anything, and a slow reader of one.
#ifndef QUILLET_TESTING_PIPE_SOURCE_H_
#define QUILLET_TESTING_PIPE_SOURCE_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace quillet::testing {

class PipeSource {
 public:
  // Starts writing `bytes` into the pipe; the writing end is closed after.
  explicit PipeSource(std::string bytes);
  // Waits for the writer (reading the rest of the pipe when nobody did).
  ~PipeSource();
  PipeSource(const PipeSource&) = delete;
  PipeSource& operator=(const PipeSource&) = delete;

  // The name of the reading end ("/dev/fd/N").
  const std::string& name() const { return name_; }

 private:
  int read_fd_ = -1;
  std::string name_;
  std::thread writer_;
};

// Makes a named pipe (FIFO) at `path` that nobody writes: opening it for
// reading waits for a writer. False when the host refused.
bool MakeFifo(const std::string& path);

// A slow reader of a named pipe: a background thread opens the pipe at
// `path` for reading at once (Ready() waits for that) and from `delay_ms`
// on reads it until its last writer has closed it, or `timeout_ms` after
// it began, or (when `most` is not 0) once it has read that many bytes:
// then it closes the pipe, a reader that has gone.
class FifoReader {
 public:
  FifoReader(std::string path, int delay_ms, int timeout_ms, std::size_t most = 0);
  void Ready() const;
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Waits for the reader and returns what it read.
  std::string Bytes();

 private:
  std::string bytes_;
  std::atomic<bool> open_{false};
  std::thread reader_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_PIPE_SOURCE_H_
