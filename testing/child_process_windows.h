// A child process of a test on Windows, its standard streams on pipes, and
// the threads that serve them, so that neither side can block the other.
#ifndef QUILLET_TESTING_CHILD_PROCESS_WINDOWS_H_
#define QUILLET_TESTING_CHILD_PROCESS_WINDOWS_H_

#include <windows.h>

#include <string>
#include <thread>

#include "testing/program_runner.h"

namespace quillet::testing {

struct ChildProcess {
  HANDLE process = nullptr;
  HANDLE thread = nullptr;
  DWORD id = 0;
  HANDLE input = nullptr;   // the writing end of its standard input
  HANDLE output = nullptr;  // the reading end of its standard output
  HANDLE error = nullptr;   // the reading end of its standard error
};

// Starts `run` with the creation `flags` (DETACHED_PROCESS, ...); throws
// std::runtime_error when it cannot (and for a file size limit, which
// Windows does not have).
ChildProcess StartChildProcess(const ProgramRun& run, DWORD flags);

// Writes `input` to the child and collects its output and error into
// `result`, each on a thread of its own, from construction on.
class ChildServer {
 public:
  ChildServer(ChildProcess& child, const std::string& input, ProgramResult& result);
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

  // Waits for the streams' end and the child's, and closes its handles;
  // the exit code goes into `result`.
  void Finish(ProgramResult& result);

 private:
  ChildProcess& child_;
  std::thread writer_;
  std::thread error_reader_;
  std::thread output_reader_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_CHILD_PROCESS_WINDOWS_H_
