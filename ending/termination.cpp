// The termination chain works as a run-time environment's exit procedure
// chain: each run takes the installed procedure out before calling it, so a
// procedure that fails with a run-time error while it runs (and so calls
// Halt again from inside) makes the nested run carry on with whatever the
// failing procedure had installed before, and no procedure is called twice.
#include "ending/termination.h"

#include <string>

#include "console_seam/console_writer.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "text/number_text.h"

namespace quillet {
namespace {

ExitChainProc chain = nullptr;
int exit_code = 0;
std::uint32_t error_address = 0;
bool runtime_line_written = false;
bool fault_ending = false;
bool signal_ending = false;
platform::StopSignal ending_signal = platform::StopSignal::kTerminate;

void RunChainAtProcessExit() {
  RunTerminationChain();
  OutputStream().Flush();
}

struct HookAtProcessExit {
  HookAtProcessExit() { platform::AtProcessExit(&RunChainAtProcessExit); }
} hook_at_process_exit;

// The hook of static initialisation may run after the static objects of
// other files are destroyed (their order is the linker's): the exit
// registry's list among them. The first procedure put in the chain at run
// time therefore hooks the chain again, which makes it run before every
// static object goes; the second run finds the chain empty.
bool hooked_at_run_time = false;

}  // namespace

ExitChainProc ExitChain() { return chain; }
void SetExitChain(ExitChainProc proc) {
  chain = proc;
  if (proc != nullptr && !hooked_at_run_time) {
    hooked_at_run_time = true;
    platform::AtProcessExit(&RunChainAtProcessExit);
  }
}

int ExitCode() { return exit_code; }
void SetExitCode(int code) { exit_code = code; }

std::uint32_t ErrorAddress() { return error_address; }
void SetErrorAddress(std::uint32_t address) { error_address = address; }

void RunTerminationChain() {
  while (chain != nullptr) {
    const ExitChainProc proc = chain;
    chain = nullptr;
    proc();
  }
  if (error_address != 0 && !runtime_line_written) {
    runtime_line_written = true;
    WriteOutLn("Runtime error " + RealToStr(exit_code, 1) + " at " + AddressToStr(error_address) +
               ".");
  }
}

void Halt(int code) {
  // A filter whose reader has gone ends as Unix filters do, its work ended
  // cleanly first (the final message names the status the shell sees); a
  // run-time error keeps its own code.
  const bool reader_gone = platform::StandardOutputReaderGone() && error_address == 0;
  exit_code = reader_gone ? platform::BrokenPipeStatus(code) : code;
  RunTerminationChain();
  OutputStream().Flush();
  if (reader_gone && error_address == 0 && !fault_ending) platform::EndByBrokenPipe(exit_code);
  platform::ExitProcess(exit_code);
}

void HaltBySignal(platform::StopSignal signal) {
  signal_ending = true;
  ending_signal = signal;
  exit_code = platform::StopSignalStatus(signal);
  RunTerminationChain();
  OutputStream().Flush();
  // A run-time error in an exit step ends with its own code.
  if (error_address == 0) platform::EndBySignal(signal);
  platform::ExitProcess(exit_code);
}

bool EndingBySignal(platform::StopSignal& signal) {
  if (!signal_ending) return false;
  signal = ending_signal;
  return true;
}

void RunError(int code, std::uint32_t address) {
  error_address = address;
  Halt(code);
}

void FaultError(int code, std::uint32_t address) {
  fault_ending = true;
  RunError(code, address);
}

bool EndingFromFault() { return fault_ending; }

}  // namespace quillet
