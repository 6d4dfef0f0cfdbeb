#include <windows.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/wide_text_windows.h"

#include "testing/pipe_source.h"

namespace quillet::testing {
namespace {

std::atomic<int> pipes_made{0};

}  // namespace

// A named pipe: the program opens it by its name, as any file.
PipeSource::PipeSource(std::string bytes) {
  name_ = "\\\\.\\pipe\\quillet-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
          std::to_string(pipes_made.fetch_add(1));
  const std::wstring wide(name_.begin(), name_.end());
  const HANDLE pipe = ::CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 0, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a pipe");
  read_fd_ = 0;
  writer_ = std::thread([pipe, bytes = std::move(bytes)] {
    if (::ConnectNamedPipe(pipe, nullptr) != 0 || ::GetLastError() == ERROR_PIPE_CONNECTED) {
      std::size_t done = 0;
      DWORD written = 0;
      while (done < bytes.size() &&
             ::WriteFile(pipe, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                         &written, nullptr) != 0) {
        done += written;
      }
      ::FlushFileBuffers(pipe);
    }
    // Closing the server's end is the end of the stream for the reader.
    ::CloseHandle(pipe);
  });
}

PipeSource::~PipeSource() {
  // Nobody opened the pipe: open it here, so that the writer finishes.
  const std::wstring wide(name_.begin(), name_.end());
  const HANDLE reader =
      ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (reader != INVALID_HANDLE_VALUE) {
    char sink[4096];
    DWORD got = 0;
    while (::ReadFile(reader, sink, sizeof sink, &got, nullptr) != 0 && got > 0) {
    }
    ::CloseHandle(reader);
  }
  writer_.join();
}

// Windows has no named pipe in the file system: a name in a directory is
// always a file.
bool MakeFifo(const std::string& /*path*/) { return false; }

// What stands for a named pipe on Windows is a file that another process
// writes: read from `delay_ms` on until nothing more comes for a while, or
// `timeout_ms` after the reading began.
FifoReader::FifoReader(std::string path, int delay_ms, int timeout_ms, std::size_t most)
    : reader_([this, path = std::move(path), delay_ms, timeout_ms, most] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        const HANDLE file = ::CreateFileW(platform::HostPath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        open_ = true;
        if (file == INVALID_HANDLE_VALUE) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        int idle = 0;
        while (std::chrono::steady_clock::now() < until && idle < 20 &&
               (most == 0 || bytes_.size() < most)) {
          char buffer[65536];
          DWORD got = 0;
          if (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) == 0) break;
          if (got == 0) {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
          }
          idle = 0;
          bytes_.append(buffer, got);
        }
        ::CloseHandle(file);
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
