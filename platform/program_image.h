// The running executable's own code in memory.
//
// A code offset is an instruction's distance from the executable's load
// address, the start of its first loaded segment: the same number whether
// the executable is position-independent or not, and the same number that
// the executable's line table gives once its own lowest segment address is
// taken off.
#ifndef QUILLET_PLATFORM_PROGRAM_IMAGE_H_
#define QUILLET_PLATFORM_PROGRAM_IMAGE_H_

#include <cstdint>

namespace quillet::platform {

// Code offsets [start, end) of the executable's code; both 0 when the host
// cannot tell.
struct ProgramCode {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Found on the first call and kept. Call once before a signal handler may
// need ProgramCodeOffset (InstallFaultHandlers and InstallInterruptHandlers
// do).
ProgramCode ProgramCodeRange();

// Async-signal-safe once the range is known: whether the instruction at
// `address` lies in the executable's code, and then its code offset.
bool ProgramCodeOffset(std::uintptr_t address, std::uint64_t& offset);

// The code offset of the innermost instruction of the program's own code
// that called into library code which is running now: the call of operator
// new from within the new handler, or the throw site from within the
// terminate handler. False when the stack shows none.
bool LibraryCallSite(std::uint64_t& offset);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_PROGRAM_IMAGE_H_
