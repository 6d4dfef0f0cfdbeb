// The exit procedure registry: procedures called when the program ends, the
// most recently registered first.
#ifndef QUILLET_ENDING_EXIT_REGISTRY_H_
#define QUILLET_ENDING_EXIT_REGISTRY_H_

#include <cstdint>

#include "text/short_text.h"

namespace quillet {

using ExitProc = void (*)();

// Whether a procedure runs when the program ends from a fault's signal
// handler (FaultError). Only what reports the fault should: the state the
// fault interrupted may be half changed, and a procedure that writes the
// program's files (logs, settings) could write it out.
enum class OnFault { kSkip, kRun };

// Creates the registry and installs RunExitProcs in the termination chain,
// remembering the procedure it replaces. The program starts it before every
// module that registers, so that it runs after the modules that install
// themselves in the chain later (Ctrl-Break). A registry that exists already
// (made by an earlier registration) is left as it is.
void ExitRegistryStart();

// Registration results.
inline constexpr ResultCode kExitProcRegistered = 0;
// Position 0: nothing registered (the list's code for a position below 1).
inline constexpr ResultCode kExitProcNoPosition = 904;
// The registry has run already: the program is ending, nothing registered
// (the list's code for a missing list).
inline constexpr ResultCode kExitProcTooLate = 906;

// Called before every procedure registered earlier. A registration before
// ExitRegistryStart starts the registry first, so no procedure is lost; one
// after RunExitProcs has ended is refused with kExitProcTooLate, and the
// caller must then do its procedure's work another way.
[[nodiscard]] ResultCode AddExitProc(ExitProc proc, OnFault on_fault = OnFault::kSkip);
// Inserted at `position`; position 1 is called last. Results as AddExitProc,
// and kExitProcNoPosition for position 0.
[[nodiscard]] ResultCode AddExitProcAt(ExitProc proc, std::uint16_t position,
                                       OnFault on_fault = OnFault::kSkip);
// The termination procedure: calls and removes the procedures, last first,
// each removed before it is called (after a fault only those registered
// with OnFault::kRun are called), then hands on to the saved chain. A
// procedure may register another while they run: it is called next.
void RunExitProcs();

}  // namespace quillet

#endif  // QUILLET_ENDING_EXIT_REGISTRY_H_
