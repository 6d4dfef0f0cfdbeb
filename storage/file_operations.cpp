#include "storage/file_operations.h"

#include <string>

#include "platform/file_system.h"
#include "storage/path_names.h"

namespace quillet {

bool FileExists(std::string_view name) { return platform::IsReadableFile(name); }

bool EntryExists(std::string_view name) { return platform::EntryExists(name); }

bool DirExists(std::string_view dir) { return platform::IsDirectory(RemoveBackslash(dir)); }

ResultCode DeleteFile(std::string_view name) { return platform::DeleteHostFile(name); }

ResultCode RenameFile(std::string_view old_name, std::string_view new_name) {
  const std::string dir = DirPart(new_name);
  if (!DirExists(dir)) MakePath(dir);
  return platform::RenameHostFile(old_name, new_name);
}

// Each directory along the path is made by its full name from the start of
// the path, so the process's current directory never moves. The host takes
// only '/' as a separator, so only '/' divides the components.
void MakePath(std::string_view dir) {
  const std::string path = RemoveBackslash(dir);
  if (path.empty() || platform::IsDirectory(path)) return;  // the common case
  std::size_t end = path.find('/', 1);
  for (;;) {
    const std::string built = path.substr(0, end);
    if (!built.empty() && !platform::IsDirectory(built)) {
      if (platform::MakeHostDirectory(built) != 0) return;
    }
    if (end == std::string::npos) return;
    end = path.find('/', end + 1);
  }
}

ResultCode ChangeDir(std::string_view dir) {
  if (dir.empty()) return 0;
  return platform::ChangeDirectory(RemoveBackslash(dir));
}

}  // namespace quillet
