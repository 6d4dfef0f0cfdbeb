// The exit procedure registry: procedures called when the program ends, the
// most recently registered first.
#ifndef QUILLET_STORAGE_EXIT_REGISTRY_H_
#define QUILLET_STORAGE_EXIT_REGISTRY_H_

#include <cstdint>

namespace quillet {

using ExitProc = void (*)();

// Whether a procedure runs when the program ends from a fault's signal
// handler (FaultError). Only what reports the fault should: the state the
// fault interrupted may be half changed, and a procedure that writes the
// program's files (logs, settings) could write it out.
enum class OnFault { kSkip, kRun };

// Creates the registry and installs RunExitProcs in the termination chain,
// remembering the procedure it replaces.
void ExitRegistryStart();
// Called before every procedure registered earlier.
void AddExitProc(ExitProc proc, OnFault on_fault = OnFault::kSkip);
// Inserted at `position`; position 1 is called last; 0 registers nothing.
void AddExitProcAt(ExitProc proc, std::uint16_t position, OnFault on_fault = OnFault::kSkip);
// The termination procedure: calls and removes the procedures, last first,
// each removed before it is called (after a fault only those registered
// with OnFault::kRun are called), then hands on to the saved chain.
void RunExitProcs();

}  // namespace quillet

#endif  // QUILLET_STORAGE_EXIT_REGISTRY_H_
