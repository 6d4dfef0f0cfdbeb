// A name that leads to no file yet is followed through its links by hand
// (a dangling link names the file that writing through it would create)
// and then resolved as far as its directories exist.
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_identity.h"

namespace quillet::platform {
namespace {

// As many links as the host follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

FileIdentity OfStat(const struct stat& status, std::string path) {
  FileIdentity identity;
  if (!S_ISREG(status.st_mode)) return identity;
  identity.kind = FileIdentity::Kind::kRegular;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.path = std::move(path);
  return identity;
}

// The absolute path with every link resolved, as far as the path exists;
// the rest lexically normal.
std::string Resolved(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.string();
}

// The target of the link `path`, relative to the link's directory; empty
// when `path` is no link.
std::filesystem::path LinkTarget(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {};
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(path, error);
  if (error) return {};
  return target.is_absolute() ? target : path.parent_path() / target;
}

FileIdentity Missing(std::filesystem::path path) {
  for (int links = 0; links < kMaxLinks; ++links) {
    std::filesystem::path target = LinkTarget(path);
    if (target.empty()) break;
    path = std::move(target);
  }
  FileIdentity identity;
  identity.kind = FileIdentity::Kind::kMissing;
  identity.path = Resolved(path);
  return identity;
}

// The streams are listed in the order of their descriptors.
static_assert(static_cast<int>(StandardStream::kInput) == STDIN_FILENO &&
              static_cast<int>(StandardStream::kOutput) == STDOUT_FILENO &&
              static_cast<int>(StandardStream::kError) == STDERR_FILENO);

}  // namespace

FileIdentity IdentifyFile(std::string_view name) {
  if (name.empty()) return {};
  const std::string path(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return OfStat(status, Resolved(path));
  if (errno != ENOENT) return {};
  return Missing(path);
}

FileIdentity IdentifyStream(StandardStream stream) {
  struct stat status {};
  if (::fstat(static_cast<int>(stream), &status) != 0) return {};
  return OfStat(status, {});
}

std::string RealPath(std::string_view name) {
  if (name.empty()) return {};
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(std::string(name), error);
  return error ? std::string() : real.string();
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  using Kind = FileIdentity::Kind;
  if (a.kind == Kind::kOther || b.kind == Kind::kOther) return false;
  if (a.kind == Kind::kRegular && b.kind == Kind::kRegular) {
    return a.device == b.device && a.inode == b.inode;
  }
  // A missing name may lead to an existing file once its missing
  // directories are made ("new/../settings.ini").
  return !a.path.empty() && a.path == b.path;
}

}  // namespace quillet::platform
