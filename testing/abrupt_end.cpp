#include "testing/abrupt_end.h"

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace quillet::testing {

void EndAbruptly() {
  (void)std::raise(SIGKILL);
  std::abort();
}

bool EndedAbruptly(int exit_status) { return ::testing::KilledBySignal(SIGKILL)(exit_status); }

}  // namespace quillet::testing
