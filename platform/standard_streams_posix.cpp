#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/standard_streams.h"

namespace quillet::platform {
namespace {

int Descriptor(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput:
      return STDIN_FILENO;
    case StandardStream::kOutput:
      return STDOUT_FILENO;
    case StandardStream::kError:
      return STDERR_FILENO;
  }
  return STDERR_FILENO;
}

bool closed_at_start[3] = {false, false, false};
std::atomic<bool> output_reader_gone{false};

}  // namespace

void OpenClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // The lowest free number is taken: this one, as the lower ones are open.
    int opened = -1;
    do {
      opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    } while (opened < 0 && errno == EINTR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool StandardStreamWasClosed(StandardStream stream) { return closed_at_start[Descriptor(stream)]; }

bool StandardOutputReaderGone() { return output_reader_gone.load(); }

void NoteBrokenPipe(int fd) {
  if (fd == STDOUT_FILENO) output_reader_gone.store(true);
}

bool WriteStandard(StandardStream stream, std::string_view bytes) {
  const int fd = Descriptor(stream);
  if (StandardStreamWasClosed(stream)) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) NoteBrokenPipe(fd);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool IsTerminal(StandardStream stream) { return ::isatty(Descriptor(stream)) == 1; }

}  // namespace quillet::platform
