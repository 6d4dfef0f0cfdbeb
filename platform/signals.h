// Signals of the host: faults of the program's instructions, the user's
// interrupt and the requests to end the program.
//
// The handlers of the layers above run in signal context and are told what
// happened in the system's own terms (a fault kind, a code offset, whether
// the interrupted instruction lies in the program's own code); every signal
// number, disposition and stack lives here.
#ifndef QUILLET_PLATFORM_SIGNALS_H_
#define QUILLET_PLATFORM_SIGNALS_H_

#include <cstdint>

namespace quillet::platform {

// Saves the dispositions of every signal this layer may take over (faults,
// interrupt, end requests, the alarm, the file size signal); only the first
// call counts.
void SaveSignalDispositions();
// Puts back the dispositions saved by SaveSignalDispositions; nothing when
// none were saved.
void RestoreSignalDispositions();

enum class Fault {
  kIntegerDivide,       // integer division by zero
  kIntegerOverflow,     // an overflow trap
  kFloatDivide,         // floating-point division by zero (traps enabled)
  kFloatOverflow,       // floating-point overflow (traps enabled)
  kFloatInvalid,        // any other floating-point trap
  kInvalidAccess,       // memory the program may not touch
  kStackOverflow,       // the stack ran into its limit
  kIllegalInstruction,  // an instruction the processor refuses
};

struct FaultEvent {
  Fault fault = Fault::kInvalidAccess;
  // Whether the faulting instruction lies in the executable's own code, and
  // then its code offset (program_image.h).
  bool in_program = false;
  std::uint64_t code_offset = 0;
};

// Runs in signal context on an alternate stack (so that it runs after a
// stack overflow too) and must not return: returning would run the faulting
// instruction again.
using FaultHandler = void (*)(const FaultEvent& event);

// Installs `handler` for SIGFPE, SIGSEGV, SIGBUS and SIGILL, with an
// alternate signal stack of its own. A fault while the handler runs (the
// handler itself faults) enters it again.
void InstallFaultHandlers(FaultHandler handler);

enum class Interruption {
  kInterrupt,  // the user's interrupt key (SIGINT)
  kEnd,        // a request to end the program (SIGTERM, SIGHUP, SIGQUIT)
  kAlarm,      // the alarm set with StartAlarm ran out
};

// The signals that stop the program, as its parent learns of them.
enum class StopSignal {
  kInterrupt,  // SIGINT: Ctrl-C
  kTerminate,  // SIGTERM
  kHangUp,     // SIGHUP
  kQuit,       // SIGQUIT
};

// Async-signal-safe: the signal of the first end request (kEnd) since the
// handlers were installed; kTerminate when none came.
StopSignal FirstEndSignal();
// The signal's name: "SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT".
const char* StopSignalName(StopSignal signal);
// The status a shell sees for a process that `signal` ended: 128 and the
// signal's number (130, 143, 129, 131).
int StopSignalStatus(StopSignal signal);
// Ends the process at once by `signal` at its default action, without a
// core file, so that the parent learns that the signal ended it (a shell
// loop stops). Where the host has no such signals, the process ends with
// StopSignalStatus(signal).
[[noreturn]] void EndBySignal(StopSignal signal);

// Runs in signal context with the other interruptions blocked; it should
// only record what happened (in lock-free atomics) and may use the
// async-signal-safe calls of this header.
using InterruptHandler = void (*)(Interruption what);

// Installs `handler` for SIGINT, SIGTERM, SIGHUP, SIGQUIT and the alarm,
// remembering the SIGINT disposition found, and opens the terminal for the
// bell. SIGPIPE is ignored from now on: a reader that has gone shows as a
// failed write, and a sent SIGPIPE does nothing.
void InstallInterruptHandlers(InterruptHandler handler);
// Puts back the SIGINT disposition found by InstallInterruptHandlers. The
// program is ending: SIGINT, SIGTERM, SIGHUP and SIGQUIT are held from now
// on, so that no late request cuts an exit procedure short.
void RestoreInterruptDisposition();

// Async-signal-safe: calls the handler with kAlarm once, after `ms`
// milliseconds (replacing an alarm already set); StopAlarm cancels it.
void StartAlarm(int ms);
void StopAlarm();

// A write beyond the process's file size limit fails (disk full) instead of
// ending the process with SIGXFSZ.
void IgnoreFileSizeSignal();

// Async-signal-safe: the terminal bell (BEL to the controlling terminal, or
// to standard error when that is the terminal); nothing without a terminal.
void RingBell();

// Async-signal-safe: restores the terminal and ends the process at once
// with `code`, running nothing more of the program.
[[noreturn]] void EmergencyExit(int code);

// Ends the process at once as a Unix filter whose reader has gone ends: by
// SIGPIPE at its default action. Where the host has no such signal, with
// `code`.
[[noreturn]] void EndByBrokenPipe(int code);
// The status that the parent sees after EndByBrokenPipe(code): 141 (128 +
// SIGPIPE) on POSIX, `code` where there is no such signal.
int BrokenPipeStatus(int code);

// Makes the calling thread, one that the program runs beside its main flow,
// ready for the fault handler: an alternate signal stack of its own, so
// that its stack overflow is reported too, and its stack's range for
// telling an overflow from another invalid access. The user's interrupt,
// the end requests and the alarm are blocked in it, so that they reach the
// main flow. ReleaseHelperThread undoes it before the thread ends.
void PrepareHelperThread();
void ReleaseHelperThread();

// Async-signal-safe: the calling thread waits, doing nothing, until the
// process ends.
[[noreturn]] void ParkThread();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_SIGNALS_H_
