// Starting threads of the host.
#ifndef QUILLET_PLATFORM_THREADS_H_
#define QUILLET_PLATFORM_THREADS_H_

#include <functional>
#include <thread>

namespace quillet::platform {

// Starts `body` on a new thread, which `thread` (holding none before) then
// holds. False when the host refuses to start one (no room for another
// thread: too many threads for the user, no memory for its stack), or a
// test refuses it (platform/fault_injection.h): `body` has then not run and
// `thread` holds no thread. The refusal is no failure of the program; the
// caller does the work another way.
bool StartThread(std::thread& thread, std::function<void()> body);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_THREADS_H_
