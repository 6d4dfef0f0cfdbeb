#include "storage/file_operations.h"

#include <set>
#include <string>

#include "platform/file_system.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

std::set<std::string>& NeverMade() {
  static std::set<std::string> dirs;
  return dirs;
}

// Whether `dir` is a directory never to be made, or one above it.
bool MayNotMake(const std::string& dir) {
  for (const std::string& never : NeverMade()) {
    if (never.starts_with(dir) &&
        (never.size() == dir.size() ||
         platform::kHostSeparators.find(never[dir.size()]) != std::string_view::npos)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void NeverMakeDirectory(std::string_view dir) { NeverMade().insert(RemoveBackslash(dir)); }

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
// the path, so the process's current directory never moves. The host's own
// separators divide the components ('/', and on Windows '\\' too). A
// component that cannot be made (a server's name in a share's path) does not
// stop the ones after it from being tried.
void MakePath(std::string_view dir) {
  const std::string path = RemoveBackslash(dir);
  if (path.empty() || platform::IsDirectory(path)) return;  // the common case
  const std::string_view separators = platform::kHostSeparators;
  std::size_t end = path.find_first_of(separators, 1);
  for (;;) {
    const std::string built = path.substr(0, end);
    if (!built.empty() && !platform::IsDirectory(built)) {
      if (MayNotMake(built)) return;
      (void)platform::MakeHostDirectory(built);
    }
    if (end == std::string::npos) return;
    end = path.find_first_of(separators, end + 1);
  }
}

ResultCode ChangeDir(std::string_view dir) {
  if (dir.empty()) return 0;
  return platform::ChangeDirectory(RemoveBackslash(dir));
}

}  // namespace quillet
