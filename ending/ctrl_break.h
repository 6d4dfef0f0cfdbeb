// Ctrl-Break: the terminal's interrupt (SIGINT) as the user's stop request,
// and the requests to end the program (SIGTERM, SIGHUP, SIGQUIT).
//
// The signal handlers only record; the main flow looks between two steps of
// its work and acts there, and after the exit steps the program ends by the
// signal itself, so that the shell learns of it. A program that does not
// act in time is ended by the forced end: two seconds after the ninth
// unconsumed press (exit code 130) or after an end request (255), the
// terminal is restored and the process ends at once, without the exit
// procedures, whatever it waits for (a write to a pipe that nobody reads,
// the open of a FIFO).
#ifndef QUILLET_ENDING_CTRL_BREAK_H_
#define QUILLET_ENDING_CTRL_BREAK_H_

#include <cstdint>

namespace quillet {

// The press count at which the forced end is set.
inline constexpr std::uint16_t kCtrlBreakLimit = 9;

// The exit code of a run the user stopped (Esc, Ctrl-C, the forced end).
inline constexpr int kStoppedExitCode = 130;
// The exit code of the forced end of an end request that was not honoured
// in time.
inline constexpr int kEndRequestExitCode = 255;

// Start-up step: installs the handlers and links the exit step (which puts
// the SIGINT disposition back and holds further requests) into the
// termination chain.
void CtrlBreakStart();

// The presses since the count was last consumed; read, never reset.
std::uint16_t CtrlBreakCount();

// True when a press is pending; the count goes back to 0 in the same atomic
// step, so no press is lost. Taking the presses is acting on them: a forced
// end they had set is called off.
bool CtrlBreakPressed();

// Whether CtrlBreakPressed has taken a press during the run: a stop it
// made is a stop by SIGINT.
bool InterruptTaken();

// Whether SIGTERM, SIGHUP or SIGQUIT has asked the program to end.
bool EndRequested();

// Whether a press or an end request waits for the main flow: work done
// while one arrived may have been cut short.
bool StopRequested();

// Where the main flow may end: after an end request, ends the program here
// through the termination chain and then by the request's signal
// (HaltBySignal: status 143 for SIGTERM, 129 for SIGHUP, 131 for SIGQUIT);
// otherwise returns.
void HonourEndRequest();

// Sets the pending count as presses would, for tests of the code that reads
// it (the engine's hard header and footer removal stop while one is pending).
void SetCtrlBreakCountForTesting(std::uint16_t count);

}  // namespace quillet

#endif  // QUILLET_ENDING_CTRL_BREAK_H_
