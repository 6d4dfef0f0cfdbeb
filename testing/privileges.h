// What the test process may do on the host.
#ifndef QUILLET_TESTING_PRIVILEGES_H_
#define QUILLET_TESTING_PRIVILEGES_H_

namespace quillet::testing {

// True when the process runs as root, for whom permission bits stop neither
// reading nor writing: tests of refused access then need other means.
bool RunningAsRoot();

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_PRIVILEGES_H_
