// Ctrl-Break: the terminal's interrupt (SIGINT) as the user's stop request.
#ifndef QUILLET_SUPPORT_CTRL_BREAK_H_
#define QUILLET_SUPPORT_CTRL_BREAK_H_

#include <cstdint>

namespace quillet {

// The press count at which the program ends by itself.
extern std::uint16_t CtrlBreakLimit;  // 9

// Start-up step: saves the SIGINT disposition, installs the handler and links
// the exit step (which puts the disposition back) into the termination chain.
void CtrlBreakStart();

// The presses since the count was last consumed; read, never reset.
std::uint16_t CtrlBreakCount();

// True when a press is pending; the count goes back to 0 in the same atomic
// step, so no press is lost.
bool CtrlBreakPressed();

// Sets the pending count as presses would, for tests of the code that reads
// it (the engine's hard header and footer removal stop while one is pending).
void SetCtrlBreakCountForTesting(std::uint16_t count);

}  // namespace quillet

#endif  // QUILLET_SUPPORT_CTRL_BREAK_H_
