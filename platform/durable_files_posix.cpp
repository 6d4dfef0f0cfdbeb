// Durable files on a POSIX host: O_EXCL keeps two instances from ever
// writing into one new file, fsync puts the bytes on the disk before the
// rename makes them the file.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_files.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"

namespace quillet::platform {
namespace {

// Names tried before giving up: a number left over by an earlier process
// of the same number is passed by the next one.
constexpr int kNameAttempts = 100;

std::string TemporaryName(std::string_view target, int attempt) {
  std::string name(target);
  name += '.';
  name += std::to_string(::getpid());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".tmp";
  return name;
}

}  // namespace

std::int16_t CreateFileBeside(std::string_view target, std::string_view permissions_of,
                              HostFile& file, std::string& temporary) {
  file = HostFile{};
  temporary.clear();
  int fd = -1;
  std::string name;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(target, attempt);
    // A new entry changes the directory: a test may deny it as the host would.
    if (FileAccessDenied(name, FileAccess::kChange)) return OsErrorCode(EACCES, OsAction::kOpen);
    do {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return PathErrorCode(errno, name, OsAction::kOpen);
  const std::string like(permissions_of);
  struct stat info {};
  if (!like.empty() && ::stat(like.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    (void)::fchmod(fd, info.st_mode & 07777);
  }
  file.descriptor = fd;
  temporary = name;
  return 0;
}

std::int16_t SyncHostFile(HostFile file) {
  while (::fsync(file.descriptor) != 0) {
    if (errno != EINTR) return OsErrorCode(errno, OsAction::kWrite);
  }
  return 0;
}

std::int16_t SyncDirectoryOf(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  std::string dir =
      slash == std::string_view::npos ? std::string(".") : std::string(name.substr(0, slash + 1));
  int fd = -1;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  std::int16_t code = 0;
  while (::fsync(fd) != 0) {
    // A file system that cannot sync a directory keeps no more that way.
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EBADF && errno != ENOTSUP) {
      code = OsErrorCode(errno, OsAction::kWrite);
    }
    break;
  }
  ::close(fd);
  return code;
}

std::string LinkTarget(std::string_view name) {
  std::string path(name);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  // A link that leads nowhere is replaced as the name it is.
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

}  // namespace quillet::platform
