// The standard streams on Windows. A stream that is a console takes text,
// not bytes: the UTF-8 text the console layer sends for a terminal is
// written as UTF-16 with WriteConsoleW, so that it shows right whatever
// code page the console uses. A stream that is a file or a pipe gets the
// bytes as they are.
#include <atomic>
#include <cstdint>
#include <string>

#include <windows.h>

#include "platform/standard_streams.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

HANDLE HandleOf(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::kOutput:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::kError:
      return ::GetStdHandle(STD_ERROR_HANDLE);
  }
  return ::GetStdHandle(STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The length of the longest prefix of `text` that ends on a whole UTF-8
// character; the rest waits for the next write.
std::size_t WholeCharacters(std::string_view text) {
  std::size_t end = text.size();
  std::size_t back = 0;
  while (back < 3 && back < end &&
         (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back == end) return end;
  const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
  const std::size_t needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  return needed > back ? end - 1 - back : end;
}

bool WriteConsoleText(HANDLE handle, std::string& carry, std::string_view bytes) {
  carry.append(bytes.data(), bytes.size());
  const std::size_t whole = WholeCharacters(carry);
  const std::wstring wide = WideFromUtf8(std::string_view(carry).substr(0, whole));
  carry.erase(0, whole);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const std::size_t left = wide.size() - done;
    const auto size = static_cast<DWORD>(left < 16384 ? left : 16384);
    if (::WriteConsoleW(handle, wide.data() + done, size, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool closed_at_start[3] = {false, false, false};
std::atomic<bool> output_reader_gone{false};

}  // namespace

void OpenClosedStandardStreams() {
  // A process started without one of its streams has no handle there: it
  // gets the null device, so that what goes to the stream goes nowhere
  // instead of failing, as a closed descriptor does on POSIX.
  const struct {
    DWORD which;
    DWORD access;
  } streams[] = {{STD_INPUT_HANDLE, GENERIC_READ},
                 {STD_OUTPUT_HANDLE, GENERIC_WRITE},
                 {STD_ERROR_HANDLE, GENERIC_WRITE}};
  for (int i = 0; i < 3; ++i) {
    const auto& stream = streams[i];
    const HANDLE handle = ::GetStdHandle(stream.which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    closed_at_start[i] = true;
    const HANDLE null_device =
        ::CreateFileW(L"NUL", stream.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) ::SetStdHandle(stream.which, null_device);
  }
}

bool StandardStreamWasClosed(StandardStream stream) {
  return closed_at_start[static_cast<int>(stream)];
}

bool StandardOutputReaderGone() { return output_reader_gone.load(); }

void NoteBrokenPipe(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
  if (handle == ::GetStdHandle(STD_OUTPUT_HANDLE)) output_reader_gone.store(true);
}

bool WriteStandard(StandardStream stream, std::string_view bytes) {
  const HANDLE handle = HandleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (StandardStreamWasClosed(stream)) return false;
  if (IsConsole(handle)) {
    static std::string carries[3];
    return WriteConsoleText(handle, carries[static_cast<int>(stream)], bytes);
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (::WriteFile(handle, bytes.data(), size, &written, nullptr) == 0 || written == 0) {
      const DWORD error = ::GetLastError();
      if (stream == StandardStream::kOutput &&
          (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)) {
        output_reader_gone.store(true);
      }
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool IsTerminal(StandardStream stream) { return IsConsole(HandleOf(stream)); }

}  // namespace quillet::platform
