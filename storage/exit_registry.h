// The exit procedure registry: procedures called when the program ends, the
// most recently registered first.
#ifndef QUILLET_STORAGE_EXIT_REGISTRY_H_
#define QUILLET_STORAGE_EXIT_REGISTRY_H_

#include <cstdint>

namespace quillet {

using ExitProc = void (*)();

// Creates the registry and installs RunExitProcs in the termination chain,
// remembering the procedure it replaces.
void ExitRegistryStart();
// Called before every procedure registered earlier.
void AddExitProc(ExitProc proc);
// Inserted at `position`; position 1 is called last; 0 registers nothing.
void AddExitProcAt(ExitProc proc, std::uint16_t position);
// The termination procedure: calls and removes the procedures, last first,
// each removed before it is called, then hands on to the saved chain.
void RunExitProcs();

}  // namespace quillet

#endif  // QUILLET_STORAGE_EXIT_REGISTRY_H_
