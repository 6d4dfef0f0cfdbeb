#include "testing/dir_snapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quillet::testing {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      entries[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } else {
      entries[name] = "(directory)";
    }
  }
  return entries;
}

std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changes;
  for (const auto& [name, bytes] : after) {
    const auto earlier = before.find(name);
    if (earlier == before.end() || earlier->second != bytes) changes.push_back(name);
  }
  for (const auto& [name, bytes] : before) {
    if (!after.contains(name)) changes.push_back("(gone) " + name);
  }
  return changes;
}

}  // namespace quillet::testing
