// The terminal of standard error on POSIX.
//
// Output goes to standard error itself. Keys are read from the same
// terminal opened anew by its name, since standard error is often opened
// for writing only (`2>/dev/tty`); when it cannot be opened, from standard
// error. The mode the terminal had when it was opened is saved once, in a
// place a signal handler can reach, together with the descriptor and the
// restore bytes: EmergencyRestoreTerminal uses only write() and tcsetattr(),
// both async-signal-safe, and plain atomics.
//
// A background job must neither change the terminal's mode (tcsetattr would
// stop it with SIGTTOU) nor read from it (SIGTTIN): both are done only while
// the process group is the terminal's foreground group.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/locale.h"
#include "platform/terminal.h"

namespace quillet::platform {
namespace {

constexpr std::size_t kRestoreMax = 255;

// Reached by the signal handler: written only by the main flow before the
// handler can need them, read by the handler.
std::atomic<int> emergency_fd{-1};
struct termios saved_mode;
std::atomic<bool> saved_mode_valid{false};
char restore_bytes[kRestoreMax];
std::atomic<std::size_t> restore_length{0};
std::atomic<bool> restored{false};
// Whether the mode was changed since it was opened or last put back.
std::atomic<bool> mode_changed{false};

bool IsForeground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

class PosixTerminal final : public Terminal {
 public:
  // Writes to `fd` and reads from `input` (owned when it is not `fd`).
  PosixTerminal(int fd, int input) : fd_(fd), input_(input) {
    if (::tcgetattr(fd_, &saved_mode) == 0) saved_mode_valid.store(true);
    restored.store(false);
    mode_changed.store(false);
    emergency_fd.store(fd_);
  }

  ~PosixTerminal() override {
    emergency_fd.store(-1);
    saved_mode_valid.store(false);
    if (input_ != fd_) ::close(input_);
  }

  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  TerminalSize Size() override {
    TerminalSize size;
    struct winsize ws {};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      size.columns = ws.ws_col;
      size.rows = ws.ws_row;
    }
    return size;
  }

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes.data(), bytes.size()); }

  int ReadByte(int timeout_ms) override {
    if (!Foreground()) return -1;
    struct pollfd wanted {};
    wanted.fd = input_;
    wanted.events = POLLIN;
    for (;;) {
      const int ready = ::poll(&wanted, 1, timeout_ms < 0 ? -1 : timeout_ms);
      if (ready < 0 && errno == EINTR) {
        if (timeout_ms >= 0) return -1;
        continue;
      }
      if (ready <= 0 || (wanted.revents & POLLIN) == 0) return -1;
      unsigned char byte = 0;
      const ssize_t got = ::read(input_, &byte, 1);
      if (got == 1) return byte;
      if (got < 0 && errno == EINTR) continue;
      return -1;
    }
  }

  void EnterKeyMode() override {
    if (!saved_mode_valid.load() || !Foreground()) return;
    struct termios mode = saved_mode;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &mode) == 0) mode_changed.store(true);
  }

  void EnterLineMode() override { PutSavedMode(); }
  void RestoreMode() override { PutSavedMode(); }
  bool InForeground() override { return Foreground(); }

 private:
  bool Foreground() const { return IsForeground(fd_); }

  void PutSavedMode() {
    if (!mode_changed.load() || !Foreground()) return;
    if (::tcsetattr(fd_, TCSANOW, &saved_mode) == 0) mode_changed.store(false);
  }

  int fd_;
  int input_;
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() {
  // A terminal that TERM does not name, or names "dumb", takes no escape
  // sequences: the console is then plain text.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return nullptr;
  if (::isatty(STDERR_FILENO) != 1) return nullptr;
  int input = STDERR_FILENO;
  const char* name = ::ttyname(STDERR_FILENO);
  if (name != nullptr) {
    const int opened = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0 && ::isatty(opened) == 1) {
      input = opened;
    } else if (opened >= 0) {
      ::close(opened);
    }
  }
  return std::make_unique<PosixTerminal>(STDERR_FILENO, input);
}

std::string TerminalCodeset() { return LocaleCodeset(); }

void SetEmergencyRestoreBytes(std::string_view bytes) {
  const std::size_t size = bytes.size() < kRestoreMax ? bytes.size() : kRestoreMax;
  restore_length.store(0);
  std::memcpy(restore_bytes, bytes.data(), size);
  restore_length.store(size);
}

void EmergencyRestoreTerminal() {
  const int fd = emergency_fd.load();
  if (fd < 0 || restored.exchange(true)) return;
  WriteAll(fd, restore_bytes, restore_length.load());
  if (saved_mode_valid.load() && mode_changed.load() && IsForeground(fd)) {
    (void)::tcsetattr(fd, TCSANOW, &saved_mode);
  }
}

void RingTerminalBell() {
  const int fd = emergency_fd.load();
  if (fd >= 0) WriteAll(fd, "\a", 1);
}

void MarkTerminalRestored() { restored.store(true); }

}  // namespace quillet::platform
