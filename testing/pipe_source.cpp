#include "testing/pipe_source.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::testing {

PipeSource::PipeSource(std::string bytes) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  read_fd_ = fds[0];
  name_ = "/dev/fd/" + std::to_string(read_fd_);
  const int write_fd = fds[1];
  writer_ = std::thread([write_fd, bytes = std::move(bytes)] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(write_fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(write_fd);
  });
}

PipeSource::~PipeSource() {
  // Drain what nobody read, so that the writer finishes.
  char sink[4096];
  ::fcntl(read_fd_, F_SETFL, 0);
  while (::read(read_fd_, sink, sizeof sink) > 0) {
  }
  writer_.join();
  ::close(read_fd_);
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace quillet::testing
