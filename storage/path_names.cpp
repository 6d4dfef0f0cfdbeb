// A path splits into a directory part (up to and including the last '/' or
// '\', or the drive part "X:" when there is no separator), a base name and
// an extension: the rest from the last '.' of the name, unless that dot
// begins the name (".profile" has no extension).
#include "storage/path_names.h"

#include "platform/file_system.h"

namespace quillet {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Length of the directory part of `path`.
std::size_t DirLength(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) return slash + 1;
  return DrivePart(path).size();
}

// Offset of the extension's dot in `path`, or npos.
std::size_t ExtStart(std::string_view path) {
  const std::size_t name_start = DirLength(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= name_start) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string ProgramPath() { return platform::ExecutablePath(); }

std::string ProgramDir() { return DirPart(ProgramPath()); }

std::string CurrentDir() { return AddBackslash(platform::CurrentDirectory()); }

std::string DrivePart(std::string_view path) {
  const std::size_t colon = path.find(':');
  if (colon == 0 || colon == 1) return std::string(path.substr(0, colon + 1));
  return {};
}

std::string DirPart(std::string_view path) { return AddBackslash(path.substr(0, DirLength(path))); }

std::string ExtPart(std::string_view path) {
  const std::size_t dot = ExtStart(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeExt(std::string_view path, std::string_view ext) {
  std::string result(path.substr(0, ExtStart(path)));
  if (ext.empty() || ext.front() != '.') result += '.';
  result += ext;
  return result;
}

std::string BackupName(std::string_view path) {
  const std::string ext = ExtPart(path);
  std::string backup_ext = ".~";
  if (ext.size() > 1) backup_ext += ext.substr(1, 2);
  return ChangeExt(path, backup_ext);
}

std::string AddBackslash(std::string_view dir) {
  std::string result(dir);
  if (!result.empty() && !IsSeparator(result.back())) result += '/';
  return result;
}

std::string RemoveBackslash(std::string_view dir) {
  // A root keeps its separator: "/" and a drive's root such as "C:/".
  const std::size_t root = DrivePart(dir).size() + 1;
  if (dir.size() > root && IsSeparator(dir.back())) dir.remove_suffix(1);
  return std::string(dir);
}

}  // namespace quillet
