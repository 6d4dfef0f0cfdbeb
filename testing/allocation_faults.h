// Memory that runs out on a helper thread, for the tests of what the
// program does then.
//
// The test binary replaces the global operator new and delete (every form
// but the aligned ones, which are left alone; a sanitizer then sees malloc
// and free). While a HelperAllocationFailure lives, allocations on a helper
// thread (ending/run_time_errors.h: a thread with a HelperThreadScope) are
// counted from its arming on, and the n-th fails, with as many after it as
// it says, as when the host has no memory left: operator new calls the new
// handler, as it does when the host refuses memory, and throws
// std::bad_alloc when there is none. Allocations on other threads are
// neither counted nor failed.
#ifndef QUILLET_TESTING_ALLOCATION_FAULTS_H_
#define QUILLET_TESTING_ALLOCATION_FAULTS_H_

#include <cstdint>

namespace quillet::testing {

class HelperAllocationFailure {
 public:
  static constexpr std::int64_t kEveryLater = -1;
  // The `nth` allocation fails, and then `count` - 1 more (every one with
  // kEveryLater); `nth` 0 arms nothing.
  explicit HelperAllocationFailure(std::int64_t nth, std::int64_t count = kEveryLater);
  ~HelperAllocationFailure();
  HelperAllocationFailure(const HelperAllocationFailure&) = delete;
  HelperAllocationFailure& operator=(const HelperAllocationFailure&) = delete;

  // How many allocations helpers have asked for since the arming.
  static std::int64_t Counted();
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_ALLOCATION_FAULTS_H_
