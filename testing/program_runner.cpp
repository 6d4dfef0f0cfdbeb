// Test support may talk to the operating system directly: it starts the
// program under test, it is not the program.
#include "testing/program_runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillet::testing {
namespace {

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

int StartChild(const ProgramRun& run, int input_fd, int output_fd, int error_fd) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(input_fd, 0);
    ::dup2(output_fd, 1);
    ::dup2(error_fd, 2);
    for (const int stream : run.closed_streams) ::close(stream);
    if (run.file_size_limit > 0) {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(run.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (run.address_space_limit > 0) {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(run.address_space_limit);
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (!run.cgroup.empty()) {
      const std::string procs = run.cgroup + "/cgroup.procs";
      const int fd = ::open(procs.c_str(), O_WRONLY | O_CLOEXEC);
      const std::string pid = std::to_string(::getpid());
      if (fd < 0 || ::write(fd, pid.data(), pid.size()) < 0) ::_exit(125);
      ::close(fd);
    }
    if (run.group_id >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(run.group_id)) != 0)) {
      ::_exit(124);
    }
    if (run.user_id >= 0 && ::setuid(static_cast<uid_t>(run.user_id)) != 0) ::_exit(124);
    // No controlling terminal: the program must behave as under cron or CI.
    ::setsid();
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
      (void)::signal(signal_number, SIG_DFL);
    if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
    // The C locale unless the test asks for another: console text is then
    // the same code page 866 bytes whatever locale the tests run in.
    ::setenv("LC_ALL", "C", 1);
    for (const std::string& entry : run.environment) ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& a : run.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(run.program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  return pid;
}

ProgramResult RunProgram(const ProgramRun& run) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  int output_fd = out_pipe[1];
  if (!run.output_file.empty()) {
    output_fd = ::open(run.output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (output_fd < 0) throw std::runtime_error("cannot open " + run.output_file);
  }
  const int pid = StartChild(run, in_pipe[0], output_fd, err_pipe[1]);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (output_fd != out_pipe[1]) ::close(output_fd);

  ProgramResult result;
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  if (run.input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  } else {
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  (void)::signal(SIGPIPE, SIG_IGN);
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = ::write(in_fd, run.input.data() + written, run.input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == run.input.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (r > 0) {
        sink.append(buffer, static_cast<std::size_t>(r));
        if (fds[i].fd == out_fd && run.output_read_limit != 0 &&
            sink.size() >= run.output_read_limit) {
          CloseQuietly(out_fd);
          out_fd = -1;
        }
      } else {
        if (fds[i].fd == out_fd) {
          CloseQuietly(out_fd);
          out_fd = -1;
        } else {
          CloseQuietly(err_fd);
          err_fd = -1;
        }
      }
    }
  }
  CloseQuietly(in_fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  return result;
}

std::string ExecutableName(std::string_view name) { return std::string(name); }

Charset ChildConsoleCharset() { return Charset::kUtf8; }
std::vector<ProgramResult> RunProgramsAtOnce(const std::vector<ProgramRun>& runs) {
  struct Child {
    int pid = -1;
    int out_fd = -1;
    int err_fd = -1;
  };
  std::vector<Child> children;
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (const ProgramRun& run : runs) {
    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    Child child;
    child.pid = StartChild(run, null_input, out_pipe[1], err_pipe[1]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    child.out_fd = out_pipe[0];
    child.err_fd = err_pipe[0];
    children.push_back(child);
  }
  ::close(null_input);
  std::vector<ProgramResult> results(runs.size());
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::string*> sinks;
    std::vector<int*> owners;
    for (std::size_t i = 0; i < children.size(); ++i) {
      for (int* fd : {&children[i].out_fd, &children[i].err_fd}) {
        if (*fd < 0) continue;
        fds.push_back({*fd, POLLIN, 0});
        sinks.push_back(fd == &children[i].out_fd ? &results[i].out : &results[i].err);
        owners.push_back(fd);
      }
    }
    if (fds.empty()) break;
    if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t r = ::read(fds[k].fd, buffer, sizeof buffer);
      if (r > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(r));
      } else if (r == 0 || errno != EINTR) {
        ::close(*owners[k]);
        *owners[k] = -1;
      }
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    while (::waitpid(children[i].pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) results[i].exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) results[i].term_signal = WTERMSIG(status);
  }
  return results;
}

std::string BinaryDir() {
  if (const char* dir = std::getenv("QUILLET_BINARY_DIR")) return dir;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string SourceDir() {
  if (const char* dir = std::getenv("QUILLET_SOURCE_DIR")) return dir;
  return QUILLET_SOURCE_DIR_FALLBACK;
}

}  // namespace quillet::testing
