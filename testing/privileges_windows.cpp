#include "testing/privileges.h"

namespace quillet::testing {

// Windows has no POSIX permission bits: as for root, clearing them cannot
// make a file unreadable or unwritable for this process, and the tests that
// refuse access through them have nothing to show.
bool RunningAsRoot() { return true; }

// Files have no owner to give away in the sense of POSIX: there is no
// second user to show.
bool OtherUser(int& /*user_id*/, int& /*group_id*/) { return false; }
bool GiveTo(const std::string& /*path*/, int /*user_id*/, int /*group_id*/) { return false; }

}  // namespace quillet::testing
