// A pipe that a background thread fills with given bytes, named so that a
// file operation can open it: a stream whose size is not known up front;
// and a named pipe that never delivers anything.
#ifndef QUILLET_TESTING_PIPE_SOURCE_H_
#define QUILLET_TESTING_PIPE_SOURCE_H_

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

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_PIPE_SOURCE_H_
