// How the program ends: the run-time environment's termination chain.
//
// Every way out (return from main, Halt, the forced Ctrl-Break stop, a
// run-time error, SIGTERM and SIGHUP) runs the same sequence: the procedure
// installed as the exit chain is taken out and called, and again while a
// procedure installs another. Modules that must act at the end install their
// procedure and remember the one they replaced, to hand on to it (the exit
// registry does so for the procedures registered with it). When the chain is
// empty the process ends with ExitCode().
#ifndef QUILLET_ENDING_TERMINATION_H_
#define QUILLET_ENDING_TERMINATION_H_

#include <cstdint>

#include "platform/signals.h"

namespace quillet {

using ExitChainProc = void (*)();

ExitChainProc ExitChain();
void SetExitChain(ExitChainProc proc);

// The exit code the process will end with; exit procedures may change it.
int ExitCode();
void SetExitCode(int code);

// The code address of the run-time error the program is ending with, or 0.
std::uint32_t ErrorAddress();
void SetErrorAddress(std::uint32_t address);

// Runs the chain until it is empty. When an error address is still set
// afterwards, writes the run-time environment's own line "Runtime error N at
// SSSS:OOOO." Safe to call again: a second run finds the chain empty. Also
// runs from an atexit hook, so a normal return from main takes the same road.
void RunTerminationChain();

// Ends the program with `exit_code` through the termination chain.
[[noreturn]] void Halt(int exit_code);
// Ends the program through the termination chain as the stop by `signal`:
// the exit code is the status a shell sees for it (128 and the signal's
// number), and once the chain has run the process ends by the signal
// itself (platform::EndBySignal), so that a shell loop learns of it.
[[noreturn]] void HaltBySignal(platform::StopSignal signal);
// Whether the program is ending through HaltBySignal, and by which signal.
bool EndingBySignal(platform::StopSignal& signal);
// Ends the program with run-time error `code` at `address` (non-zero).
[[noreturn]] void RunError(int code, std::uint32_t address);
// As RunError, from the signal handler of a fault: the chain runs only the
// steps that report the fault and hand the terminal and the signals back
// (the exit registry leaves out every procedure not registered for a
// fault), none that write the program's files.
[[noreturn]] void FaultError(int code, std::uint32_t address);
// Whether the program is ending through FaultError.
bool EndingFromFault();

}  // namespace quillet

#endif  // QUILLET_ENDING_TERMINATION_H_
