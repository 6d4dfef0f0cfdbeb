// The program from start to end: module start-up in its fixed order, the
// banner, the dispatch to help, about or the batch, and the end steps.
#ifndef QUILLET_RUN_PROGRAM_RUN_H_
#define QUILLET_RUN_PROGRAM_RUN_H_

#include <string>
#include <vector>

namespace quillet {

// Runs the program with its arguments (without the program name) and ends
// the process through the termination sequence; never returns.
[[noreturn]] void RunProgram(std::vector<std::string> arguments);

}  // namespace quillet

#endif  // QUILLET_RUN_PROGRAM_RUN_H_
