// Runs a program as a child process and sends it signals while it runs: the
// user's interrupt key and the requests to end, as a terminal or a service
// manager would send them. The child has no controlling terminal.
#ifndef QUILLET_TESTING_SIGNAL_RUNNER_H_
#define QUILLET_TESTING_SIGNAL_RUNNER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/program_runner.h"

namespace quillet::testing {

// kKill ends the child at once, as a kill -9 or a power cut does.
enum class SignalToSend { kInterrupt, kTerminate, kHangup, kQuit, kBrokenPipe, kKill };

struct SignalPlan {
  // Sent once standard error (the plain console) shows this text.
  std::string ready_text;
  std::vector<SignalToSend> signals;
  int gap_ms = 30;  // between two signals
  // The child is killed (and the result shows SIGKILL) if it has not ended
  // this long after the last signal.
  int timeout_ms = 20000;
  // After the ready text, before the first signal.
  int delay_ms = 0;
};

// Standard input is empty. Returns what RunProgram returns, and the time
// from the last signal to the end of the child in `ms_after_last_signal`.
ProgramResult RunProgramWithSignals(const ProgramRun& run, const SignalPlan& plan,
                                    int* ms_after_last_signal = nullptr);

// Runs `run` and, once the file `path` has grown to at least `bytes` bytes,
// stops the child (SIGSTOP), calls `action` and lets the child go on: for
// what happens to a file while the program works on it. Standard input is
// empty; the child is killed after `timeout_ms`.
ProgramResult RunProgramAndMeddle(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms = 20000);

// As RunProgramAndMeddle, but the child goes on working while `action`
// runs: for another process at work beside the program.
ProgramResult RunProgramAlongside(const ProgramRun& run, const std::string& path,
                                  std::uint64_t bytes, const std::function<void()>& action,
                                  int timeout_ms = 20000);

// Runs `run` and kills the child at once (SIGKILL; on Windows its process
// is terminated) when the file `path` has grown to at least `bytes` bytes,
// as a crash or the out-of-memory killer would end it: no exit procedure
// runs. The result shows the kill, or the child's own end when it ended
// first.
ProgramResult RunProgramAndKill(const ProgramRun& run, const std::string& path, std::uint64_t bytes,
                                int timeout_ms = 20000);

// Starts every run at once (standard input empty) and kills run `victim`
// with SIGKILL `kill_after_us` microseconds after the start, unless it has
// ended by then; waits for all of them.
std::vector<ProgramResult> RunProgramsAndKill(const std::vector<ProgramRun>& runs,
                                              std::size_t victim, int kill_after_us);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_SIGNAL_RUNNER_H_
