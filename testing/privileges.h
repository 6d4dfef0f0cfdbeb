// What the test process may do on the host.
#ifndef QUILLET_TESTING_PRIVILEGES_H_
#define QUILLET_TESTING_PRIVILEGES_H_

#include <string>

namespace quillet::testing {

// True when the process runs as root, for whom permission bits stop neither
// reading nor writing: tests of refused access then need other means.
bool RunningAsRoot();

// A second user of the machine for tests of shared directories: "nobody",
// whom root can run a child process as (ProgramRun::user_id). False where
// there is none, or the test does not run as root.
bool OtherUser(int& user_id, int& group_id);

// Gives `path` (a link itself, not what it leads to) to the user and group.
bool GiveTo(const std::string& path, int user_id, int group_id);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_PRIVILEGES_H_
