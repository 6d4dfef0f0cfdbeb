// What the program does when the host reports a failure it cannot go on from.
//
// Faults (division by zero, invalid access, stack overflow) arrive as
// signals; the handler reports from where it is, on the alternate signal
// stack, and never returns. It does as little as that needs (FaultError):
// the final message and the report of the error, the terminal and the
// signals handed back; no exit procedure that writes the program's files
// runs, since the fault may have left their data half changed. A fault
// inside the library (a string function handed a bad pointer) is reported
// at the program's call into it, found by unwinding through the signal
// frame. The chain runs once: a second fatal failure while it runs (corrupt
// data makes the report fault too) restores the terminal and ends the
// process at once with the code of the new failure.
//
// Memory exhaustion comes from operator new, in normal context: the new
// handler first gives back a reserve taken at start-up, so that the exit
// procedures have memory to finish with, then ends the program with 203 at
// the program's call of operator new. An exception that nothing catches
// reaches the terminate handler, which ends the program at the throw site.
//
// A helper thread (one that works beside the main flow) ends nothing. A
// fault, or an exception that reaches the terminate handler, hands its
// code and address over and parks the helper where it stands: nothing can
// unwind from there. Memory exhaustion on a helper unwinds instead, since
// the helper may hold a lock that others wait for: the new handler keeps
// the address of the call of operator new and throws std::bad_alloc, and
// the top of the helper, where unwinding has released every lock, hands
// the error over with that address (HandOverCaughtError) and lets the
// thread end. The slot takes one error, written before it is published, so
// the main flow reads it whole; the main flow then runs the chain as the
// handler would have.
#include "ending/run_time_errors.h"

#include <atomic>
#include <exception>
#include <new>
#include <stdexcept>

#include "ending/program_address.h"
#include "ending/termination.h"
#include "platform/program_image.h"
#include "platform/signals.h"

namespace quillet {
namespace {

constexpr std::size_t kMemoryReserve = std::size_t{1} << 20;

std::atomic<char*> memory_reserve{nullptr};
std::atomic<bool> fatal_in_progress{false};

// The calling thread's helper scope (HelperThreadScope), and the program's
// call of operator new that the new handler last found on it, for the
// std::bad_alloc it throws there (0 when none).
thread_local bool on_helper_thread = false;
thread_local std::atomic<bool>* helper_parked = nullptr;
thread_local std::uint32_t helper_memory_site = 0;

// The error a helper thread handed over: written once, by the first helper
// that claims the slot, then published.
std::atomic<bool> hand_over_claimed{false};
std::atomic<bool> handed_over{false};
int handed_code = 0;
std::uint32_t handed_address = 0;
bool handed_fault = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// What TakeHandedOverError throws on a helper whose own helpers handed an
// error over: it unwinds the helper to its top, which has nothing more to
// hand over.
struct HandedOverBelow {};

// Async-signal-safe: the helper's error goes to the main flow. Once it
// returns an error is there to take, this one or the one that came first
// (whose helper is a few stores from publishing it).
void HandOver(int code, std::uint32_t address, bool fault) {
  if (!hand_over_claimed.exchange(true)) {
    handed_code = code;
    handed_address = address;
    handed_fault = fault;
    handed_over.store(true, std::memory_order_release);
  }
  while (!handed_over.load(std::memory_order_acquire)) {
  }
}

// Async-signal-safe: as HandOver; the helper then waits to be ended.
[[noreturn]] void HandOverAndPark(int code, std::uint32_t address, bool fault) {
  HandOver(code, address, fault);
  if (helper_parked != nullptr) helper_parked->store(true, std::memory_order_release);
  platform::ParkThread();
}

// The run-time error code of an exception.
int ExceptionCode(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::out_of_range&) {
    return kRangeError;
  } catch (const std::length_error&) {
    return kCollectionOverflow;
  } catch (...) {
  }
  return kUnhandledException;
}

void GiveBackReserve() { delete[] memory_reserve.exchange(nullptr); }

int FaultCode(platform::Fault fault) {
  switch (fault) {
    case platform::Fault::kIntegerDivide:
    case platform::Fault::kFloatDivide:
      return kDivisionByZero;
    case platform::Fault::kIntegerOverflow:
      return kArithmeticOverflow;
    case platform::Fault::kFloatOverflow:
      return kFloatOverflow;
    case platform::Fault::kFloatInvalid:
      return kFloatInvalid;
    case platform::Fault::kStackOverflow:
      return kStackOverflow;
    case platform::Fault::kInvalidAccess:
    case platform::Fault::kIllegalInstruction:
      return kInvalidAccess;
  }
  return kInvalidAccess;
}

// Where the program called into the library code that is running now.
std::uint32_t CallSiteAddress() {
  std::uint64_t offset = 0;
  return platform::LibraryCallSite(offset) ? ProgramCodeAddress(offset) : kOutsideProgram;
}

// A second fatal failure while the first one ends the program.
void EndAtOnceIfEnding(int code) {
  if (fatal_in_progress.exchange(true)) platform::EmergencyExit(code);
}

void OnFault(const platform::FaultEvent& event) {
  const int code = FaultCode(event.fault);
  const std::uint32_t address =
      event.in_program ? ProgramCodeAddress(event.code_offset) : CallSiteAddress();
  if (on_helper_thread) HandOverAndPark(code, address, true);
  EndAtOnceIfEnding(code);
  FaultError(code, address);
}

void OnMemoryExhausted() {
  GiveBackReserve();
  if (on_helper_thread) {
    helper_memory_site = CallSiteAddress();
    throw std::bad_alloc();
  }
  EndAtOnceIfEnding(kOutOfMemory);
  RunError(kOutOfMemory, CallSiteAddress());
}

void OnTerminate() {
  const std::exception_ptr pending = std::current_exception();
  const int code = pending ? ExceptionCode(pending) : kUnhandledException;
  if (on_helper_thread) {
    // A std::bad_alloc of the new handler that nothing caught on the way
    // out of the helper still names the call of operator new.
    const bool memory_site = code == kOutOfMemory && helper_memory_site != 0;
    HandOverAndPark(code, memory_site ? helper_memory_site : CallSiteAddress(), false);
  }
  EndAtOnceIfEnding(code);
  RunError(code, CallSiteAddress());
}

}  // namespace

void RunTimeErrorsStart() {
  if (memory_reserve.load() == nullptr) memory_reserve.store(new char[kMemoryReserve]);
  std::set_new_handler(&OnMemoryExhausted);
  std::set_terminate(&OnTerminate);
  platform::InstallFaultHandlers(&OnFault);
}

std::uint32_t ProgramCodeAddress(std::uint64_t code_offset) {
  return CodeAddressOf(code_offset, platform::ProgramCodeRange().end);
}

}  // namespace quillet

namespace quillet {

HelperThreadScope::HelperThreadScope(std::atomic<bool>* parked) {
  platform::PrepareHelperThread();
  helper_parked = parked;
  helper_memory_site = 0;
  on_helper_thread = true;
}

HelperThreadScope::~HelperThreadScope() {
  on_helper_thread = false;
  helper_parked = nullptr;
  platform::ReleaseHelperThread();
}

bool OnHelperThread() { return on_helper_thread; }

void HandOverCaughtError() {
  int code = kUnhandledException;
  try {
    throw;
  } catch (const HandedOverBelow&) {
    return;
  } catch (...) {
    code = ExceptionCode(std::current_exception());
  }
  // Only the new handler knows where a std::bad_alloc began; the throw site
  // of any other exception is gone with the unwinding.
  const bool memory_site = code == kOutOfMemory && helper_memory_site != 0;
  HandOver(code, memory_site ? helper_memory_site : kOutsideProgram, false);
  helper_memory_site = 0;
}

bool HelperErrorHandedOver() { return handed_over.load(std::memory_order_acquire); }

void TakeHandedOverError() {
  if (!handed_over.load(std::memory_order_acquire)) return;
  if (on_helper_thread) throw HandedOverBelow{};
  EndAtOnceIfEnding(handed_code);
  if (handed_fault) FaultError(handed_code, handed_address);
  RunError(handed_code, handed_address);
}

}  // namespace quillet
