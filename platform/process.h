// Ending the process.
#ifndef QUILLET_PLATFORM_PROCESS_H_
#define QUILLET_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>

namespace quillet::platform {

// Ends the process at once with `code` (its low 8 bits reach the parent).
// Nothing more of the program runs: no atexit hooks, no static destructors.
[[noreturn]] void ExitProcess(int code);

// Registers `hook` to run when the process ends through a return from main
// or std::exit.
void AtProcessExit(void (*hook)());

// This process's number.
std::uint64_t ProcessNumber();
// Whether a process of number `number` runs on this host now (also one
// that this process may not signal).
bool ProcessRuns(std::uint64_t number);
// The host's name, as other hosts sharing a file system tell it apart;
// empty when the host does not say.
std::string HostName();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_PROCESS_H_
