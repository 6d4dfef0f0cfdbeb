// Faults, the user's interrupt and end requests on Windows.
//
// Faults are structured exceptions. A vectored exception handler sees them
// first, before any frame's own handler, and maps the hardware faults onto
// the system's fault kinds; every other exception (a C++ throw, a debugger's
// notification) goes on its way. The handler runs on the faulting thread;
// after a stack overflow that stack has only its guarantee left, so the
// handler is then run on a thread of its own with a stack as large as the
// alternate signal stack of POSIX, while the faulting thread waits.
//
// Ctrl-C, Ctrl-Break and the console's close, logoff and shutdown events
// arrive through the console control handler, which the system runs on a
// new thread while the main thread goes on: nothing of the program is
// interrupted, and the layers above leave the stop to the main flow, at its
// next look, or force it when the alarm runs out. Deliveries are serialised
// by a lock, as POSIX blocks the signals while one runs. The alarm is a
// waitable timer with a thread that waits for it. Windows has no signal for
// a file grown beyond a limit: such a write fails by itself.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include <windows.h>

#include "platform/program_image.h"
#include "platform/program_image_windows.h"
#include "platform/signals.h"
#include "platform/signals_windows.h"
#include "platform/terminal.h"

namespace quillet::platform {
namespace {

// Room for the exit procedures after a stack overflow.
constexpr SIZE_T kOverflowStackSize = SIZE_T{4} << 20;
// What the faulting thread keeps for the handler when its stack overflows.
constexpr ULONG kStackGuarantee = 64 * 1024;
// How long a closing console waits for the program to end (the system
// gives five seconds, then ends the process itself).
constexpr DWORD kCloseWaitMs = 4500;

FaultHandler fault_handler = nullptr;
PVOID exception_handler = nullptr;
bool dispositions_saved = false;

InterruptHandler interrupt_handler = nullptr;
bool control_handler_installed = false;
std::atomic<bool> held{false};
CRITICAL_SECTION delivery;
std::atomic<HANDLE> alarm_timer{nullptr};
std::atomic<HANDLE> bell{nullptr};

bool Classify(DWORD code, Fault& fault) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      fault = Fault::kIntegerDivide;
      return true;
    case EXCEPTION_INT_OVERFLOW:
      fault = Fault::kIntegerOverflow;
      return true;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      fault = Fault::kFloatDivide;
      return true;
    case EXCEPTION_FLT_OVERFLOW:
      fault = Fault::kFloatOverflow;
      return true;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
      fault = Fault::kFloatInvalid;
      return true;
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_GUARD_PAGE:
      fault = Fault::kInvalidAccess;
      return true;
    case EXCEPTION_STACK_OVERFLOW:
      fault = Fault::kStackOverflow;
      return true;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      fault = Fault::kIllegalInstruction;
      return true;
    default:
      return false;
  }
}

DWORD WINAPI RunFaultHandler(LPVOID data) {
  fault_handler(*static_cast<const FaultEvent*>(data));
  return 0;
}

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
  FaultEvent event;
  if (fault_handler == nullptr ||
      !Classify(pointers->ExceptionRecord->ExceptionCode, event.fault)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto instruction =
      reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
  event.in_program = ProgramCodeOffset(instruction, event.code_offset);
  SetFaultContext(pointers->ContextRecord);
  if (event.fault == Fault::kStackOverflow) {
    const HANDLE thread =
        ::CreateThread(nullptr, kOverflowStackSize, &RunFaultHandler, &event, 0, nullptr);
    if (thread != nullptr) {
      ::WaitForSingleObject(thread, INFINITE);
      ::CloseHandle(thread);
    }
  } else {
    fault_handler(event);
  }
  // A handler must not return; should it, the fault ends the process the
  // host's way.
  SetFaultContext(nullptr);
  return EXCEPTION_CONTINUE_SEARCH;
}

void Deliver(Interruption what) {
  if (interrupt_handler == nullptr) return;
  ::EnterCriticalSection(&delivery);
  interrupt_handler(what);
  ::LeaveCriticalSection(&delivery);
}

}  // namespace

BOOL WINAPI ConsoleControlHandler(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (!held.load()) Deliver(Interruption::kInterrupt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!held.load()) Deliver(Interruption::kEnd);
      // Returning lets the system end the process: give the program the
      // time to end itself through its exit procedures.
      ::Sleep(kCloseWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

DWORD WINAPI WaitForAlarms(LPVOID) {
  for (;;) {
    if (::WaitForSingleObject(alarm_timer.load(), INFINITE) != WAIT_OBJECT_0) return 0;
    Deliver(Interruption::kAlarm);
  }
}

void RemoveControlHandler() {
  if (!control_handler_installed) return;
  ::SetConsoleCtrlHandler(&ConsoleControlHandler, FALSE);
  control_handler_installed = false;
}

}  // namespace

void SaveSignalDispositions() {
  // Nothing of the program is installed before this point: what it found is
  // the system's own handling, which taking its handlers out puts back.
  dispositions_saved = true;
}

void RestoreSignalDispositions() {
  if (!dispositions_saved) return;
  if (exception_handler != nullptr) {
    ::RemoveVectoredExceptionHandler(exception_handler);
    exception_handler = nullptr;
  }
  // Held requests stay held: the program is ending.
  if (!held.load()) RemoveControlHandler();
}

void InstallFaultHandlers(FaultHandler handler) {
  ProgramCodeRange();
  fault_handler = handler;
  ULONG guarantee = kStackGuarantee;
  ::SetThreadStackGuarantee(&guarantee);
  if (exception_handler == nullptr) {
    exception_handler = ::AddVectoredExceptionHandler(1, &OnException);
  }
}

void InstallInterruptHandlers(InterruptHandler handler) {
  ProgramCodeRange();
  static const bool lock_ready = [] {
    ::InitializeCriticalSection(&delivery);
    return true;
  }();
  (void)lock_ready;
  interrupt_handler = handler;
  held.store(false);
  if (bell.load() == nullptr) {
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) bell.store(console);
  }
  if (!control_handler_installed) {
    control_handler_installed = ::SetConsoleCtrlHandler(&ConsoleControlHandler, TRUE) != 0;
  }
}

void RestoreInterruptDisposition() {
  // The program is ending: requests are swallowed from now on, so that none
  // cuts an exit procedure short.
  held.store(true);
  StopAlarm();
}

void StartAlarm(int ms) {
  HANDLE timer = alarm_timer.load();
  if (timer == nullptr) {
    timer = ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
    if (timer == nullptr) return;
    alarm_timer.store(timer);
    const HANDLE waiter = ::CreateThread(nullptr, 64 * 1024, &WaitForAlarms, nullptr, 0, nullptr);
    if (waiter != nullptr) ::CloseHandle(waiter);
  }
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>(ms > 0 ? ms : 1) * 10'000;  // relative, in 100 ns
  ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
}

void StopAlarm() {
  const HANDLE timer = alarm_timer.load();
  if (timer != nullptr) ::CancelWaitableTimer(timer);
}

void IgnoreFileSizeSignal() {}

void RingBell() {
  const HANDLE console = bell.load();
  DWORD done = 0;
  if (console != nullptr) ::WriteConsoleW(console, L"\a", 1, &done, nullptr);
}

StopSignal FirstEndSignal() {
  // The console's close, logoff and shutdown events hang the program up, as
  // SIGHUP does a terminal's.
  return StopSignal::kHangUp;
}

const char* StopSignalName(StopSignal signal) {
  switch (signal) {
    case StopSignal::kInterrupt:
      return "SIGINT";
    case StopSignal::kTerminate:
      return "SIGTERM";
    case StopSignal::kHangUp:
      return "SIGHUP";
    case StopSignal::kQuit:
      return "SIGQUIT";
  }
  return "SIGTERM";
}

int StopSignalStatus(StopSignal signal) {
  // The numbers the POSIX hosts give these signals, so that scripts read
  // the same statuses everywhere.
  switch (signal) {
    case StopSignal::kInterrupt:
      return 130;
    case StopSignal::kTerminate:
      return 143;
    case StopSignal::kHangUp:
      return 129;
    case StopSignal::kQuit:
      return 131;
  }
  return 143;
}

void EndBySignal(StopSignal signal) { ::ExitProcess(static_cast<UINT>(StopSignalStatus(signal))); }

void EmergencyExit(int code) {
  EmergencyRestoreTerminal();
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) ::Sleep(INFINITE);
}

int BrokenPipeStatus(int code) { return code; }

void EndByBrokenPipe(int code) {
  // Windows has no signal of a broken pipe: the run's own code stands.
  (void)std::fflush(nullptr);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) ::Sleep(INFINITE);
}

void PrepareHelperThread() {
  // What a thread's fault handler needs after its stack overflowed; the
  // system tells an overflow apart from another invalid access itself, and
  // console control events never interrupt a thread of the program.
  ULONG guarantee = kStackGuarantee;
  ::SetThreadStackGuarantee(&guarantee);
}

void ReleaseHelperThread() {
  // The guarantee goes with the thread: nothing to undo.
}

void ParkThread() {
  for (;;) ::Sleep(INFINITE);
}

}  // namespace quillet::platform
