// The terminal on a pseudo-terminal: a child process makes the slave side
// its controlling terminal and its standard error and exercises the
// terminal there; the parent holds the master side and reads what the
// child sent.
#include "platform/terminal.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quillet::platform {
namespace {

bool CanonicalWithEcho(int fd) {
  struct termios mode {};
  return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0;
}

// Runs in the child: returns the number of the first check that failed, or 0.
int ChildChecks(const char* slave_name) {
  ::setsid();
  const int slave = ::open(slave_name, O_RDWR);
  if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) return 1;
  struct winsize size {};
  size.ws_col = 100;
  size.ws_row = 30;
  ::ioctl(slave, TIOCSWINSZ, &size);
  // Standard error that is no terminal has none, whatever the controlling
  // terminal is.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) return 10;
  if (OpenTerminal() != nullptr) return 11;
  if (::dup2(slave, STDERR_FILENO) < 0) return 12;
  std::unique_ptr<Terminal> terminal = OpenTerminal();
  if (terminal == nullptr) return 2;
  if (!terminal->InForeground()) return 13;
  if (terminal->Size().columns != 100 || terminal->Size().rows != 30) return 3;
  if (!CanonicalWithEcho(slave)) return 4;
  terminal->EnterKeyMode();
  if (CanonicalWithEcho(slave)) return 5;
  if (terminal->ReadByte(0) != -1) return 6;  // nothing typed yet
  terminal->Write("ready\n");
  if (terminal->ReadByte(2000) != 'k') return 7;  // typed by the parent
  terminal->RestoreMode();
  if (!CanonicalWithEcho(slave)) return 8;
  terminal->EnterKeyMode();
  SetEmergencyRestoreBytes("<restored>");
  EmergencyRestoreTerminal();
  if (!CanonicalWithEcho(slave)) return 9;
  EmergencyRestoreTerminal();  // once only
  RingTerminalBell();
  // A process group of its own is a background job of the terminal.
  const pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    std::unique_ptr<Terminal> background = OpenTerminal();
    ::_exit(background != nullptr && !background->InForeground() ? 0 : 1);
  }
  int job_status = 0;
  if (job < 0 || ::waitpid(job, &job_status, 0) != job || !WIFEXITED(job_status) ||
      WEXITSTATUS(job_status) != 0) {
    return 14;
  }
  terminal->Write("end\n");
  return 0;
}

std::string ReadUntil(int master, const std::string& end) {
  std::string got;
  char buffer[256];
  while (got.find(end) == std::string::npos) {
    struct pollfd wanted {
      master, POLLIN, 0
    };
    if (::poll(&wanted, 1, 5000) <= 0) break;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(TerminalPosixTest, KeyModeTimedReadsAndTheEmergencyRestoreOnAPseudoTerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave_name = ::ptsname(master);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(master);
    ::_exit(ChildChecks(slave_name.c_str()));
  }
  EXPECT_NE(ReadUntil(master, "ready").find("ready"), std::string::npos);
  ASSERT_EQ(::write(master, "k", 1), 1);
  const std::string rest = ReadUntil(master, "end");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's first failed check";
  // The restore bytes once, then the bell.
  EXPECT_NE(rest.find("<restored>\a"), std::string::npos) << rest;
  EXPECT_EQ(rest.find("<restored>"), rest.rfind("<restored>"));
}

}  // namespace
}  // namespace quillet::platform
