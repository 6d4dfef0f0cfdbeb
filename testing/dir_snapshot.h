// What a directory tree holds, to show which files a run wrote.
#ifndef QUILLET_TESTING_DIR_SNAPSHOT_H_
#define QUILLET_TESTING_DIR_SNAPSHOT_H_

#include <map>
#include <string>
#include <vector>

namespace quillet::testing {

// Every file, link and directory under `root`, by its path relative to it:
// a file by its bytes, a link by "-> " and its target, a directory as
// "(directory)".
std::map<std::string, std::string> Snapshot(const std::string& root);

// The paths that `after` holds and `before` does not, or holds otherwise,
// in their order; and, with "(gone) " in front, those that went.
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after);

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_DIR_SNAPSHOT_H_
