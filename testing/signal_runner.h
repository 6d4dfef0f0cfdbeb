// Runs a program as a child process and sends it signals while it runs: the
// user's interrupt key and the requests to end, as a terminal or a service
// manager would send them. The child has no controlling terminal.
#ifndef QUILLET_TESTING_SIGNAL_RUNNER_H_
#define QUILLET_TESTING_SIGNAL_RUNNER_H_

#include <string>
#include <vector>

#include "testing/program_runner.h"

namespace quillet::testing {

enum class SignalToSend { kInterrupt, kTerminate, kHangup };

struct SignalPlan {
  // Sent once standard error (the plain console) shows this text.
  std::string ready_text;
  std::vector<SignalToSend> signals;
  int gap_ms = 30;  // between two signals
  // The child is killed (and the result shows SIGKILL) if it has not ended
  // this long after the last signal.
  int timeout_ms = 20000;
};

// Standard input is empty. Returns what RunProgram returns, and the time
// from the last signal to the end of the child in `ms_after_last_signal`.
ProgramResult RunProgramWithSignals(const ProgramRun& run, const SignalPlan& plan,
                                    int* ms_after_last_signal = nullptr);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_SIGNAL_RUNNER_H_
