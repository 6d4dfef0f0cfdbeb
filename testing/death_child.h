// The child of a death test that ends the way the program ends, so that
// the test sees the program's own end on the child's standard error.
#ifndef QUILLET_TESTING_DEATH_CHILD_H_
#define QUILLET_TESTING_DEATH_CHILD_H_

#include <chrono>
#include <string_view>

namespace quillet::testing {

// Starts what the program starts for its end: the console text bound to
// standard error, the exit registry, the error module (the run-time errors
// and, as the last exit procedure, the final message in English, which for
// a run-time error reads `ERROR <code>: "<text>" at <address> !`).
void StartLikeTheProgram();

// Writes `text` to standard error at once.
void SayOnStandardError(std::string_view text);

// The code of a child that EndIfHungAfter ended.
inline constexpr int kHungChild = 99;

// Ends the child with kHungChild once `limit` has passed, so that a child
// that hangs fails its test instead of holding it up.
void EndIfHungAfter(std::chrono::seconds limit);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_DEATH_CHILD_H_
