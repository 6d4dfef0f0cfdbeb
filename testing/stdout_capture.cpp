#include "testing/stdout_capture.h"

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace quillet::testing {

StdoutCapture::StdoutCapture() {
  (void)std::fflush(stdout);
  const int fd = ::open(dir_.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open the capture file");
  saved_ = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  if (saved_ >= 0) {
    (void)std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
    captured_ = dir_.Read("stdout");
  }
  return captured_;
}

}  // namespace quillet::testing
