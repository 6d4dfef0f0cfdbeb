#include "testing/privileges.h"

namespace quillet::testing {

// Windows has no POSIX permission bits: as for root, clearing them cannot
// make a file unreadable or unwritable for this process, and the tests that
// refuse access through them have nothing to show.
bool RunningAsRoot() { return true; }

}  // namespace quillet::testing
