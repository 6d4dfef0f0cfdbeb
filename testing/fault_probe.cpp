// A program for the tests of the run-time errors, the final message and
// Ctrl-Break: it starts the way the program does (console, exit registry,
// error module, Ctrl-Break) and then does what its switch says.
//
//   --divide         divides by zero                    (run-time error 200)
//   --null           writes through a null pointer      (216)
//   --recurse        recurses without end                (202)
//   --huge-alloc     asks operator new for 2^62 bytes    (203)
//   --exhaust        uses up an address-space limit      (203)
//   --throw-bad-alloc, --throw-range   throws and catches nothing (203, 201)
//   --double-fault   faults, and faults again in an exit procedure
//   --halt N         ends normally with exit code N
//   --poll-loop N    N steps of 50 ms, looking at Ctrl-Break and the end
//                    requests after each
//   --busy-loop S    S seconds of work in its own code, never looking
//   --sleep-loop S   S seconds of sleeping in the C library, never looking
//   --take-then-busy S  half a second of work, then takes the presses, then
//                    S seconds of work without looking
//   --on-helper OPTION  does what OPTION says (one of the faults above) on a
//                    thread with nothing but a helper scope, while the main
//                    flow takes the error the helper hands over
//   --in-part OPTION    does what OPTION says in a task of parallel work on a
//                    helper thread, beside a task in the main flow that
//                    waits for the error; the work ends with it
//   --debug          keeps the error address (the "Runtime error" line)
//   --russian        keeps the final message in Russian
//
// Every exit procedure run is recorded in quillet_fault_probe.exits beside the
// executable, so that a test can see the termination sequence ran.
//
// The faults are made with the sanitizers off for the faulting function, so
// that the hardware fault itself reaches the handlers.
#include <chrono>
#include <climits>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "console/console_start.h"
#include "console_seam/console_writer.h"
#include "ending/ctrl_break.h"
#include "ending/error_report.h"
#include "ending/exit_registry.h"
#include "ending/map_lookup.h"
#include "ending/run_time_errors.h"
#include "ending/termination.h"
#include "parallel/parallel_for.h"
#include "platform/file_system.h"
#include "storage/path_names.h"
#include "testing/address_space_limit.h"
#include "text/number_text.h"

#if defined(__clang__) || defined(__GNUC__)
#define QUILLET_RAW_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))
#else
#define QUILLET_RAW_FAULT
#endif

namespace quillet {
namespace {

volatile int zero = 0;
int* volatile null_pointer = nullptr;
volatile int recursion_limit = INT_MAX;
volatile std::size_t huge_size = std::size_t{1} << 62;
volatile unsigned busy_sink = 0;
std::string exits_file;

void RecordExit(std::string_view what) {
  (void)platform::AppendToFile(exits_file, std::string(what) + "\n");
}

void ExitProcRan() { RecordExit("exit procedure ran"); }

QUILLET_RAW_FAULT int Divide(int n) {
  return n / zero;  // FAULT-LINE: divide
}

QUILLET_RAW_FAULT void TouchNull() {
  *null_pointer = 1;  // FAULT-LINE: null
}

// FAULT-RANGE-START: recurse
QUILLET_RAW_FAULT int Recurse(int depth, volatile char* outer) {
  volatile char frame[512];
  frame[0] = static_cast<char>(outer[0] + 1);
  if (depth == recursion_limit) return frame[0];
  // The callee reads this frame: no call here can become a jump.
  return Recurse(depth + 1, frame) + frame[1];
}
// FAULT-RANGE-END: recurse

char* HugeAlloc() {
  return new char[huge_size];  // FAULT-LINE: huge-alloc
}

void Exhaust() {
  // Without a limit the machine's own memory would run out first.
  if (!testing::LimitAddressSpace(std::uint64_t{512} << 20)) std::_Exit(77);
  constexpr std::size_t kBlock = std::size_t{16} << 20;
  static char* blocks[1024];
  for (char*& block : blocks) {
    block = new char[kBlock];  // FAULT-LINE: exhaust
  }
}

QUILLET_RAW_FAULT void ThrowBadAlloc() {
  throw std::bad_alloc();  // FAULT-LINE: throw-bad-alloc
}

QUILLET_RAW_FAULT void ThrowRange() {
  throw std::out_of_range("probe");  // FAULT-LINE: throw-range
}

void FaultInExitProc() {
  RecordExit("faulting exit procedure");
  Divide(1);
}

// The console collects its text; the tests wait for this line to arrive.
void LoopStarted() {
  WriteOutLn("Loop started.");
  FlushConsole();
}

// About 50 ms of work in the program's own code.
void Step() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 10000; ++i) busy_sink = busy_sink * 31 + static_cast<unsigned>(i);
  }
}

void PollLoop(int steps) {
  LoopStarted();
  for (int step = 1; step <= steps; ++step) {
    Step();
    HonourEndRequest();
    if (CtrlBreakPressed()) {
      WriteOutLn("Process stopped by user! Step " + RealToStr(step, 1) + ", count " +
                 RealToStr(CtrlBreakCount(), 1) + ".");
      return;
    }
  }
  WriteOutLn("Loop done.");
}

// Work in the program's own code that never looks at the count.
void BusyFor(int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 100000; ++i) busy_sink = busy_sink * 31 + static_cast<unsigned>(i);
  }
}

void BusyLoop(int seconds) {
  LoopStarted();
  BusyFor(seconds);
  WriteOutLn("Loop done.");
}

void TakeThenBusy(int seconds) {
  LoopStarted();
  for (int step = 0; step < 10; ++step) Step();
  if (CtrlBreakPressed()) WriteOutLn("Took the presses.");
  BusyFor(seconds);
  WriteOutLn("Loop done.");
}

void SleepLoop(int seconds) {
  LoopStarted();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  WriteOutLn("Loop done.");
}

void Start() {
  ConsoleStart();
  ExitRegistryStart();
  const std::string program = ProgramPath();
  exits_file = ChangeExt(program, ".exits");
  SetErrorReportFile(ChangeExt(program, ".err"));
  SetDefaultMapFile(ChangeExt(program, ".map"));
  ErrorStart();
  (void)AddExitProcAt(&ErrorDone, 1, OnFault::kRun);
  CtrlBreakStart();
  (void)AddExitProc(&ExitProcRan);
  ErrorUseEnglish = true;
}

int Number(int argc, char** argv, int at) {
  return at < argc ? static_cast<int>(StrToReal(argv[at])) : 0;
}

// Does the fault that `option` names, if any.
void Fault(std::string_view option) {
  char recursion_start[2] = {0, 0};
  if (option == "--divide") busy_sink = static_cast<unsigned>(Divide(7));
  if (option == "--null") TouchNull();
  if (option == "--recurse") busy_sink = static_cast<unsigned>(Recurse(0, recursion_start));
  // The allocation must fail; it is never meant to be released.
  if (option == "--huge-alloc") {
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
    busy_sink = static_cast<unsigned char>(HugeAlloc()[0]);
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
  }
  if (option == "--exhaust") Exhaust();
  if (option == "--throw-bad-alloc") ThrowBadAlloc();
  if (option == "--throw-range") ThrowRange();
}

// The fault on a helper thread; the main flow looks for the error it hands
// over, as the batch's writer does.
int FaultOnHelper(std::string_view option) {
  std::thread helper([option] {
    const HelperThreadScope scope;
    Fault(option);
  });
  helper.detach();
  for (int step = 0; step < 1000; ++step) {
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
    TakeHandedOverError();
  }
  WriteOutLn("The helper handed nothing over.");
  return 1;
}

// The fault in a task that parallel work runs on a helper thread; the
// other task, in the main flow, waits until the helper has failed.
int FaultInPart(std::string_view option) {
  RunTogether({[] {
                 for (int step = 0; step < 1000 && !HelperErrorHandedOver(); ++step) {
                   std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 }
               },
               [option] { Fault(option); }});
  WriteOutLn("The parallel work ended without an error.");
  return 1;
}

}  // namespace
}  // namespace quillet

int main(int argc, char** argv) {
  using namespace quillet;
  Start();
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--debug") ErrorHideAddress = false;
    if (option == "--russian") ErrorUseEnglish = false;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--on-helper" && i + 1 < argc) return FaultOnHelper(argv[i + 1]);
    if (option == "--in-part" && i + 1 < argc) return FaultInPart(argv[i + 1]);
    Fault(option);
    if (option == "--double-fault") {
      (void)AddExitProc(&FaultInExitProc, OnFault::kRun);
      TouchNull();
    }
    if (option == "--halt") Halt(Number(argc, argv, i + 1));
    if (option == "--poll-loop") PollLoop(Number(argc, argv, i + 1));
    if (option == "--busy-loop") BusyLoop(Number(argc, argv, i + 1));
    if (option == "--sleep-loop") SleepLoop(Number(argc, argv, i + 1));
    if (option == "--take-then-busy") TakeThenBusy(Number(argc, argv, i + 1));
  }
  return 0;
}
