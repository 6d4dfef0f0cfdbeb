// Ending a process at once, as a kill or a power cut does: no exit
// procedure runs and nothing is flushed. For the child of a death test.
#ifndef QUILLET_TESTING_ABRUPT_END_H_
#define QUILLET_TESTING_ABRUPT_END_H_

namespace quillet::testing {

[[noreturn]] void EndAbruptly();

// The death test's predicate for a child that EndAbruptly ended.
bool EndedAbruptly(int exit_status);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_ABRUPT_END_H_
