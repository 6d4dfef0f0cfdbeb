#include "testing/pipe_source.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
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

FifoReader::FifoReader(std::string path, int delay_ms, int timeout_ms, std::size_t most)
    : reader_([this, path = std::move(path), delay_ms, timeout_ms, most] {
        // Not waiting for a writer to open: one that has gone must not hang
        // the reader.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        open_ = true;
        if (fd < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until && (most == 0 || bytes_.size() < most)) {
          pollfd p{fd, POLLIN, 0};
          if (::poll(&p, 1, 50) <= 0) continue;
          char buffer[65536];
          const ssize_t got = ::read(fd, buffer, sizeof buffer);
          if (got > 0) {
            bytes_.append(buffer, static_cast<std::size_t>(got));
          } else if (got == 0 || errno != EAGAIN) {
            break;  // the last writer has gone
          }
        }
        ::close(fd);
      }) {}

void FifoReader::Ready() const {
  while (!open_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FifoReader::~FifoReader() {
  if (reader_.joinable()) reader_.join();
}

std::string FifoReader::Bytes() {
  if (reader_.joinable()) reader_.join();
  return bytes_;
}

}  // namespace quillet::testing
