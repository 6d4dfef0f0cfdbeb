// Ending the process.
#ifndef QUILLET_PLATFORM_PROCESS_H_
#define QUILLET_PLATFORM_PROCESS_H_

namespace quillet::platform {

// Ends the process at once with `code` (its low 8 bits reach the parent).
// Nothing more of the program runs: no atexit hooks, no static destructors.
[[noreturn]] void ExitProcess(int code);

// Registers `hook` to run when the process ends through a return from main
// or std::exit.
void AtProcessExit(void (*hook)());

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_PROCESS_H_
