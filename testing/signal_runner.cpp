// Test support may talk to the operating system directly: it starts the
// program under test and signals it, it is not the program.
#include "testing/signal_runner.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::testing {
namespace {

int SignalNumber(SignalToSend signal) {
  switch (signal) {
    case SignalToSend::kInterrupt:
      return SIGINT;
    case SignalToSend::kTerminate:
      return SIGTERM;
    case SignalToSend::kHangup:
      return SIGHUP;
    case SignalToSend::kQuit:
      return SIGQUIT;
    case SignalToSend::kKill:
      return SIGKILL;
    case SignalToSend::kBrokenPipe:
      return SIGPIPE;
  }
  return SIGTERM;
}

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Reads what is there from `fd` into `sink`, waiting at most `wait_ms`;
// false at the end of the stream.
bool Drain(int fd, std::string& sink, int wait_ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, wait_ms) <= 0) return true;
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    sink.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  return got < 0 && errno == EINTR;
}

// A child with empty standard input and its two output streams on pipes.
struct PipedChild {
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
};

PipedChild StartPiped(const ProgramRun& run) {
  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  PipedChild child;
  child.pid = StartChild(run, null_input, out_pipe[1], err_pipe[1]);
  ::close(null_input);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  child.out_fd = out_pipe[0];
  child.err_fd = err_pipe[0];
  return child;
}

// Closes the pipes, waits for the child and puts its end into `result`.
void Reap(const PipedChild& child, ProgramResult& result) {
  ::close(child.out_fd);
  ::close(child.err_fd);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
}

}  // namespace

ProgramResult RunProgramWithSignals(const ProgramRun& run, const SignalPlan& plan,
                                    int* ms_after_last_signal) {
  const PipedChild child = StartPiped(run);
  const pid_t pid = child.pid;
  const int out_fd = child.out_fd;
  const int err_fd = child.err_fd;
  ProgramResult result;
  bool err_open = true;
  const Clock::time_point started = Clock::now();
  while (err_open && result.err.find(plan.ready_text) == std::string::npos &&
         MsSince(started) < plan.timeout_ms) {
    err_open = Drain(err_fd, result.err, 20);
    Drain(out_fd, result.out, 0);
  }
  if (plan.delay_ms > 0) {
    const Clock::time_point waited = Clock::now();
    while (MsSince(waited) < plan.delay_ms) {
      const int left = plan.delay_ms - MsSince(waited);
      if (err_open) {
        err_open = Drain(err_fd, result.err, left > 0 ? left : 0);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(left > 0 ? left : 0));
      }
    }
  }
  for (const SignalToSend signal : plan.signals) {
    ::kill(pid, SignalNumber(signal));
    std::this_thread::sleep_for(std::chrono::milliseconds(plan.gap_ms));
  }
  const Clock::time_point last_signal = Clock::now();
  bool out_open = true;
  bool killed = false;
  while (err_open || out_open) {
    if (!killed && MsSince(last_signal) > plan.timeout_ms) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    if (err_open) err_open = Drain(err_fd, result.err, 20);
    if (out_open) out_open = Drain(out_fd, result.out, err_open ? 0 : 20);
  }
  Reap(child, result);
  if (ms_after_last_signal != nullptr) *ms_after_last_signal = MsSince(last_signal);
  return result;
}

namespace {

// Runs `run` and calls `reached` with the child's id once the file `path`
// has grown to at least `bytes` bytes.
ProgramResult WatchGrowth(const ProgramRun& run, const std::string& path, std::uint64_t bytes,
                          const std::function<void(pid_t)>& reached, int timeout_ms) {
  const PipedChild child = StartPiped(run);
  const pid_t pid = child.pid;
  ProgramResult result;
  bool out_open = true;
  bool err_open = true;
  bool met = false;
  bool killed = false;
  const Clock::time_point started = Clock::now();
  while (out_open || err_open) {
    if (!met) {
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= bytes) {
        reached(pid);
        met = true;
      }
    }
    if (!killed && MsSince(started) > timeout_ms) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    // Short waits while the file is watched, so that the child is caught
    // early in its work.
    const int wait_ms = met ? 20 : 1;
    if (err_open) err_open = Drain(child.err_fd, result.err, wait_ms);
    if (out_open) out_open = Drain(child.out_fd, result.out, 0);
  }
  Reap(child, result);
  return result;
}

}  // namespace

ProgramResult RunProgramAndMeddle(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms) {
  return WatchGrowth(
      run, path, bytes,
      [&action](pid_t pid) {
        ::kill(pid, SIGSTOP);
        action();
        ::kill(pid, SIGCONT);
      },
      timeout_ms);
}

ProgramResult RunProgramAlongside(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms) {
  return WatchGrowth(
      run, path, bytes, [&action](pid_t /*pid*/) { action(); }, timeout_ms);
}

ProgramResult RunProgramAndKill(const ProgramRun& run, const std::string& path, std::uint64_t bytes,
                                int timeout_ms) {
  return WatchGrowth(
      run, path, bytes, [](pid_t pid) { ::kill(pid, SIGKILL); }, timeout_ms);
}

std::vector<ProgramResult> RunProgramsAndKill(const std::vector<ProgramRun>& runs,
                                              std::size_t victim, int kill_after_us) {
  std::vector<PipedChild> children;
  children.reserve(runs.size());
  for (const ProgramRun& run : runs) children.push_back(StartPiped(run));
  std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us));
  if (victim < children.size()) ::kill(children[victim].pid, SIGKILL);
  std::vector<ProgramResult> results(runs.size());
  std::vector<bool> open(children.size() * 2, true);
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (open[2 * i]) open[2 * i] = Drain(children[i].err_fd, results[i].err, 1);
      if (open[2 * i + 1]) open[2 * i + 1] = Drain(children[i].out_fd, results[i].out, 0);
      any = any || open[2 * i] || open[2 * i + 1];
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) Reap(children[i], results[i]);
  return results;
}

}  // namespace quillet::testing
