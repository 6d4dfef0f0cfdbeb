#include "testing/privileges.h"

#include <unistd.h>

namespace quillet::testing {

bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace quillet::testing
