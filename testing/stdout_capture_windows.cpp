#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/wide_text_windows.h"
#include "testing/stdout_capture.h"

namespace quillet::testing {
namespace {

// The saved standard output handle, kept in the int of the header.
HANDLE saved_handle = nullptr;

}  // namespace

StdoutCapture::StdoutCapture() {
  (void)std::fflush(stdout);
  const HANDLE file =
      ::CreateFileW(platform::HostPath(dir_.File("stdout")).c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the capture file");
  saved_handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, file);
  saved_ = 1;
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  if (saved_ >= 0) {
    (void)std::fflush(stdout);
    const HANDLE file = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved_handle);
    ::CloseHandle(file);
    saved_ = -1;
    captured_ = dir_.Read("stdout");
  }
  return captured_;
}

}  // namespace quillet::testing
