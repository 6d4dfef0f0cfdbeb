// Test support may talk to the operating system directly: it starts the
// program under test and interrupts it, it is not the program.
//
// Windows has one signal a process can send to another: the console's
// Ctrl-Break, to a process group that shares its console. The child is
// started as a group of its own on this process's console; the requests to
// end of POSIX (SIGTERM, SIGHUP) have no counterpart that one process can
// send another, and asking for them is an error of the test.
#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_windows.h"
#include "testing/child_process_windows.h"
#include "testing/signal_runner.h"

namespace quillet::testing {
namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The child's output and error, read by threads of their own into texts
// that the test may look at while the child runs.
class WatchedChild {
 public:
  WatchedChild(const ProgramRun& run, DWORD flags) : child_(StartChildProcess(run, flags)) {
    ::CloseHandle(child_.input);  // empty standard input
    output_reader_ = std::thread([this] { Read(child_.output, out_); });
    error_reader_ = std::thread([this] { Read(child_.error, err_); });
  }
  WatchedChild(const WatchedChild&) = delete;
  WatchedChild& operator=(const WatchedChild&) = delete;

  const ChildProcess& child() const { return child_; }

  bool ErrorShows(const std::string& text) {
    const std::lock_guard<std::mutex> hold(lock_);
    return err_.find(text) != std::string::npos;
  }

  // Whether the child ended within `ms`.
  bool WaitForEnd(int ms) {
    return ::WaitForSingleObject(child_.process, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
  }

  void Kill() { ::TerminateProcess(child_.process, 9); }

  ProgramResult Finish() {
    ::WaitForSingleObject(child_.process, INFINITE);
    output_reader_.join();
    error_reader_.join();
    ::CloseHandle(child_.output);
    ::CloseHandle(child_.error);
    ProgramResult result;
    DWORD code = 0;
    ::GetExitCodeProcess(child_.process, &code);
    result.exit_code = static_cast<int>(code);
    ::CloseHandle(child_.process);
    ::CloseHandle(child_.thread);
    result.out = out_;
    result.err = err_;
    return result;
  }

 private:
  void Read(HANDLE from, std::string& into) {
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
      const std::lock_guard<std::mutex> hold(lock_);
      into.append(buffer, got);
    }
  }

  ChildProcess child_;
  std::mutex lock_;
  std::string out_;
  std::string err_;
  std::thread output_reader_;
  std::thread error_reader_;
};

// Stops (or, with `resume`, lets go on) every thread of process `id`.
void SuspendProcess(DWORD id, bool resume) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more != 0;
       more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != id) continue;
    const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    if (resume) {
      ::ResumeThread(thread);
    } else {
      ::SuspendThread(thread);
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
}

std::uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(platform::HostPath(path).c_str(), GetFileExInfoStandard, &data) == 0) {
    return 0;
  }
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

ProgramResult RunProgramWithSignals(const ProgramRun& run, const SignalPlan& plan,
                                    int* ms_after_last_signal) {
  for (const SignalToSend signal : plan.signals) {
    if (signal != SignalToSend::kInterrupt) {
      throw std::runtime_error("Windows has no request to end that one process sends another");
    }
  }
  WatchedChild watched(run, CREATE_NEW_PROCESS_GROUP);
  const Clock::time_point started = Clock::now();
  while (!watched.ErrorShows(plan.ready_text) && MsSince(started) < plan.timeout_ms &&
         !watched.WaitForEnd(20)) {
  }
  if (plan.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(plan.delay_ms));
  for (std::size_t i = 0; i < plan.signals.size(); ++i) {
    ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, watched.child().id);
    std::this_thread::sleep_for(std::chrono::milliseconds(plan.gap_ms));
  }
  const Clock::time_point last_signal = Clock::now();
  if (!watched.WaitForEnd(plan.timeout_ms)) watched.Kill();
  ProgramResult result = watched.Finish();
  if (ms_after_last_signal != nullptr) *ms_after_last_signal = MsSince(last_signal);
  return result;
}

namespace {

// Runs `run` and calls `reached` with the child once the file `path` has
// grown to at least `bytes` bytes.
ProgramResult WatchGrowth(const ProgramRun& run, const std::string& path, std::uint64_t bytes,
                          const std::function<void(WatchedChild&)>& reached, int timeout_ms) {
  WatchedChild watched(run, DETACHED_PROCESS);
  const Clock::time_point started = Clock::now();
  bool met = false;
  while (!watched.WaitForEnd(met ? 20 : 1)) {
    if (!met && FileSize(path) >= bytes) {
      reached(watched);
      met = true;
    }
    if (MsSince(started) > timeout_ms) {
      watched.Kill();
      break;
    }
  }
  return watched.Finish();
}

}  // namespace

ProgramResult RunProgramAndMeddle(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms) {
  return WatchGrowth(
      run, path, bytes,
      [&action](WatchedChild& watched) {
        SuspendProcess(watched.child().id, false);
        action();
        SuspendProcess(watched.child().id, true);
      },
      timeout_ms);
}

ProgramResult RunProgramAlongside(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms) {
  return WatchGrowth(
      run, path, bytes, [&action](WatchedChild& /*watched*/) { action(); }, timeout_ms);
}

ProgramResult RunProgramAndKill(const ProgramRun& run, const std::string& path, std::uint64_t bytes,
                                int timeout_ms) {
  return WatchGrowth(
      run, path, bytes, [](WatchedChild& watched) { watched.Kill(); }, timeout_ms);
}

}  // namespace quillet::testing
