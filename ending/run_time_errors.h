// The host's failures as the run-time errors of the system.
//
// A failure that the program cannot go on from ends it through the
// termination chain (RunError) with a run-time error code and the code
// address of the instruction at fault (ending/program_address.h):
//   200 integer division by zero     202 stack overflow
//   203 memory exhausted (the new handler, or a std::bad_alloc that
//       nothing catches)
//   205 floating-point overflow      207 other floating-point traps
//   215 an overflow trap             216 invalid memory access, an illegal
//                                        instruction
//   201 an uncaught std::out_of_range, 214 std::length_error, 217 any other
//       uncaught exception or std::terminate
#ifndef QUILLET_ENDING_RUN_TIME_ERRORS_H_
#define QUILLET_ENDING_RUN_TIME_ERRORS_H_

#include <atomic>
#include <cstdint>

namespace quillet {

inline constexpr int kDivisionByZero = 200;
inline constexpr int kRangeError = 201;
inline constexpr int kStackOverflow = 202;
inline constexpr int kOutOfMemory = 203;
inline constexpr int kFloatOverflow = 205;
inline constexpr int kFloatInvalid = 207;
inline constexpr int kCollectionOverflow = 214;
inline constexpr int kArithmeticOverflow = 215;
inline constexpr int kInvalidAccess = 216;
inline constexpr int kUnhandledException = 217;

// Installs the fault handlers, the new handler (with a memory reserve that
// it gives back before the program ends) and the terminate handler.
void RunTimeErrorsStart();

// The code address of a code offset of the running executable.
std::uint32_t ProgramCodeAddress(std::uint64_t code_offset);

// A thread that works beside the main flow (the batch's reader and filter
// workers, the parts of parallel work) never ends the program itself: while
// an object of this class lives on it, a run-time error of the thread is
// handed over to the main flow with its code and address, and the main
// flow takes it at its next look (TakeHandedOverError), so that the
// termination chain runs once, in the main flow. Only the first error
// handed over counts.
//
// How the thread meets its error: memory exhausted throws std::bad_alloc,
// so that the thread unwinds (it may hold a lock that others wait for);
// the top of the thread catches everything and calls HandOverCaughtError,
// then lets the thread end. parallel/helper_threads.h starts every helper
// so. A fault, and an exception that nothing catches (it reaches the
// terminate handler), hand over where they stand and the thread waits
// there to be ended with the process; `parked`, when given, is then set,
// and the thread can never be joined.
class HelperThreadScope {
 public:
  explicit HelperThreadScope(std::atomic<bool>* parked = nullptr);
  ~HelperThreadScope();
  HelperThreadScope(const HelperThreadScope&) = delete;
  HelperThreadScope& operator=(const HelperThreadScope&) = delete;
};

// Whether a HelperThreadScope lives on the calling thread.
bool OnHelperThread();

// On a helper thread, inside a catch block at the top of the thread: hands
// the caught exception over as its run-time error: std::bad_alloc as 203
// at the program's call of operator new that failed (unknown for one that
// the program threw itself), std::out_of_range 201, std::length_error 214,
// anything else 217, their throw sites unknown after the unwinding.
// Nothing for the unwinding that TakeHandedOverError starts on a helper.
void HandOverCaughtError();

// Whether a helper thread has handed over a run-time error: the main flow
// then stops what the helpers work for, ends the helpers that still run and
// takes it.
bool HelperErrorHandedOver();

// When a helper thread has handed over a run-time error: in the main flow,
// ends the program with it as if it had happened here (a fault as a fault:
// its report only); on a helper thread (whose own helpers failed), throws,
// so that the helper unwinds to its top, where HandOverCaughtError finds
// the error handed over already. Otherwise returns.
void TakeHandedOverError();

}  // namespace quillet

#endif  // QUILLET_ENDING_RUN_TIME_ERRORS_H_
