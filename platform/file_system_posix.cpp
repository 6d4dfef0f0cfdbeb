// Files and directories on a POSIX host. Every call is retried on EINTR and
// every failure goes through the errno table of os_error.h, so that callers
// only ever see codes of the system's number space. An access that a test
// denies (fault_injection.h) is refused as the host refuses it, with EACCES.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace quillet::platform {
namespace {

std::int16_t Denied(OsAction action) { return OsErrorCode(EACCES, action); }

std::string& ArgumentZero() {
  static std::string argument;
  return argument;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

int OpenFlags(HostOpen how) {
  switch (how) {
    case HostOpen::kRead:
      return O_RDONLY;
    case HostOpen::kReadRegular:
      // A FIFO would wait for a writer; the mode is cleared once the file
      // is known to be regular.
      return O_RDONLY | O_NONBLOCK;
    case HostOpen::kReadWrite:
      return O_RDWR;
    case HostOpen::kAppend:
      // Read access too: the appender looks at the file's last bytes.
      // Created without O_TRUNC: two instances that both find the file
      // missing must not wipe what the other has written.
      return O_RDWR | O_APPEND | O_CREAT;
    case HostOpen::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case HostOpen::kWriteInto:
      // Without waiting: a FIFO nobody reads fails at once (ENXIO); the
      // mode is cleared once the file is open.
      return O_WRONLY | O_NONBLOCK | O_NOCTTY;
  }
  return O_RDONLY;
}

int OpenRetrying(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Whether the open file `fd`, found under `path`, may have been planted by
// someone else: it is another user's file or FIFO in a sticky directory that
// everyone may write into, and that user does not own the directory.
bool Planted(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid == ::geteuid()) return false;
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) return false;
  const std::string real = RealPath(path);
  const std::string& where = real.empty() ? path : real;
  const std::size_t slash = where.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : where.substr(0, slash);
  struct stat holder {};
  if (::stat(dir.c_str(), &holder) != 0) return false;
  return (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0 &&
         info.st_uid != holder.st_uid;
}

void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Opens `path` for appending: a regular file (created when missing) for
// reading and writing at its end, anything else as kWriteInto. 0 or the
// errno of the failure.
int OpenForAppend(const std::string& path, HostOpen how, int& fd) {
  struct stat info {};
  const bool other =
      how == HostOpen::kWriteInto ||
      (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
  if (!other) {
    // O_NONBLOCK in case the name became a FIFO in the meantime.
    fd = OpenRetrying(path, OpenFlags(HostOpen::kAppend) | O_NONBLOCK);
    if (fd < 0) return errno;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      ClearNonBlocking(fd);
      return 0;
    }
    ::close(fd);
  }
  fd = OpenRetrying(path, OpenFlags(HostOpen::kWriteInto));
  if (fd < 0) return errno;
  ClearNonBlocking(fd);
  return 0;
}

std::string ReadLink(const char* link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(link, target.data(), target.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// Argument 0 as a shell would have found it: a name with a '/' is taken
// against the current directory, a bare name is looked up along PATH.
std::string ResolveArgumentZero() {
  const std::string& argument = ArgumentZero();
  if (argument.empty()) return {};
  if (argument.find('/') != std::string::npos) return RealPath(argument);
  const char* path_variable = std::getenv("PATH");
  std::string_view search = path_variable != nullptr ? path_variable : "";
  while (!search.empty()) {
    const std::size_t colon = search.find(':');
    std::string dir(search.substr(0, colon));
    search = colon == std::string_view::npos ? std::string_view() : search.substr(colon + 1);
    if (dir.empty()) dir = ".";
    dir += '/';
    dir += argument;
    if (::access(dir.c_str(), X_OK) == 0) return RealPath(dir);
  }
  return {};
}

// Classic process-wide record locks, not per-descriptor ones: an instance
// never waits for itself, even when a fault's report appends to a file
// whose lock the interrupted write holds.
bool SetLock(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however far it grows
  while (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::int16_t OpenHostFile(std::string_view name, HostOpen how, HostFile& file) {
  file = HostFile{};
  const bool reading = how == HostOpen::kRead || how == HostOpen::kReadRegular;
  if (name.empty()) {
    const StandardStream stream = reading ? StandardStream::kInput : StandardStream::kOutput;
    // The null device that stands in for a closed stream is no stream to
    // read messages from or write them to.
    if (StandardStreamWasClosed(stream)) return OsErrorCode(EBADF, OsAction::kOpen);
    file.descriptor = reading ? STDIN_FILENO : STDOUT_FILENO;
    file.standard = true;
    const int flags = ::fcntl(file.descriptor, F_GETFL);
    file.appending = flags >= 0 && (flags & O_APPEND) != 0;
    return 0;
  }
  if (OpenDenied(name, how)) return Denied(OsAction::kOpen);
  const std::string path(name);
  int fd = -1;
  if (how == HostOpen::kAppend || how == HostOpen::kWriteInto) {
    const int error = OpenForAppend(path, how, fd);
    if (error != 0) return PathErrorCode(error, path, OsAction::kOpen);
    if (Planted(fd, path)) {
      ::close(fd);
      return kPlantedName;
    }
    struct stat info {};
    file.descriptor = fd;
    file.appending = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    return 0;
  }
  fd = OpenRetrying(path, OpenFlags(how));
  if (fd < 0) return PathErrorCode(errno, path, OsAction::kOpen);
  // Linux lets a directory be opened for reading; it is not a file. (Opened
  // for writing, a directory fails by itself.)
  struct stat info {};
  if (reading && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return OsErrorCode(EISDIR, OsAction::kOpen);
  }
  if (how == HostOpen::kReadRegular) {
    if (!S_ISREG(info.st_mode)) {
      ::close(fd);
      return kNotARegularFile;
    }
    ClearNonBlocking(fd);
  }
  file.descriptor = fd;
  return 0;
}

std::int16_t ReadHostFile(HostFile file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t result = ::read(file.descriptor, buffer, size);
    if (result >= 0) {
      got = static_cast<std::size_t>(result);
      return 0;
    }
    if (errno != EINTR) return OsErrorCode(errno, OsAction::kRead);
  }
}

std::int16_t WriteHostFile(HostFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) NoteBrokenPipe(file.descriptor);
      return OsErrorCode(errno, OsAction::kWrite);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::int16_t CloseHostFile(HostFile& file) {
  const HostFile closing = file;
  file = HostFile{};
  if (closing.descriptor < 0) return OsErrorCode(EBADF, OsAction::kOther);
  if (closing.standard) return 0;
  // After a failed close the descriptor is gone all the same: no retry.
  if (::close(closing.descriptor) != 0 && errno != EINTR) {
    return OsErrorCode(errno, OsAction::kWrite);
  }
  return 0;
}

std::int16_t HostFileSize(HostFile file, std::uint64_t& size) {
  size = 0;
  struct stat info {};
  if (::fstat(file.descriptor, &info) != 0) return OsErrorCode(errno, OsAction::kOther);
  if (S_ISREG(info.st_mode) && info.st_size > 0) size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

std::int16_t ReadHostFileAt(HostFile file, std::uint64_t offset, char* buffer, std::size_t size,
                            std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t result =
        ::pread(file.descriptor, buffer + got, size - got, static_cast<off_t>(offset + got));
    if (result < 0) {
      if (errno == EINTR) continue;
      return OsErrorCode(errno, OsAction::kRead);
    }
    if (result == 0) break;
    got += static_cast<std::size_t>(result);
  }
  return 0;
}

std::int16_t TruncateHostFile(HostFile file, std::uint64_t size) {
  while (::ftruncate(file.descriptor, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return OsErrorCode(errno, OsAction::kWrite);
  }
  return 0;
}

std::int16_t LockHostFile(HostFile file) {
  if (file.descriptor < 0) return OsErrorCode(EBADF, OsAction::kOther);
  if (SetLock(file.descriptor, F_WRLCK, true)) return 0;
  const int error = errno;
  // What cannot be locked at all is used without a lock; a lock that the
  // host refuses for want of room (ENOLCK) or a deadlock it saw is a
  // failure.
  // (ENOTSUP and EOPNOTSUPP are one value on Linux, two on some hosts.)
  if (error == EINVAL || error == EBADF || error == ENOTSUP) return 0;
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
  if (error == EOPNOTSUPP) return 0;
#endif
  return OsErrorCode(error, OsAction::kWrite);
}

void UnlockHostFile(HostFile file) {
  if (file.descriptor >= 0) (void)SetLock(file.descriptor, F_UNLCK, false);
}

std::int16_t AppendWhole(HostFile file, std::string_view bytes) {
  const std::int16_t code = LockHostFile(file);
  if (code != 0) return code;
  const std::int16_t append_code = AppendLocked(file, bytes);
  UnlockHostFile(file);
  return append_code;
}

std::int16_t AppendLocked(HostFile file, std::string_view bytes) {
  struct stat info {};
  const bool known = ::fstat(file.descriptor, &info) == 0;
  const bool regular = known && S_ISREG(info.st_mode);
  if (regular && info.st_nlink == 0) {
    // Whatever went on into it would be lost with it.
    return OsErrorCode(ENOENT, OsAction::kWrite);
  }
  const off_t start = !regular         ? -1
                      : file.appending ? info.st_size
                                       : ::lseek(file.descriptor, 0, SEEK_CUR);
  const std::int16_t code = WriteHostFile(file, bytes);
  if (code != 0 && start >= 0) {
    // Bytes that lay beyond the position stay: only what this write added
    // goes.
    const off_t cut = start > info.st_size ? start : info.st_size;
    while (::ftruncate(file.descriptor, cut) != 0 && errno == EINTR) {
    }
    if (!file.appending) (void)::lseek(file.descriptor, start, SEEK_SET);
  }
  return code;
}

bool IsRegularHostFile(HostFile file) {
  struct stat info {};
  return ::fstat(file.descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

bool NameLeadsTo(std::string_view name, HostFile file) {
  const std::string path(name);
  struct stat named {};
  struct stat opened {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(file.descriptor, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool HostFileKey(HostFile file, std::uint64_t& device, std::uint64_t& inode) {
  struct stat info {};
  if (::fstat(file.descriptor, &info) != 0) return false;
  device = static_cast<std::uint64_t>(info.st_dev);
  inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

std::int16_t WritePrivateFile(std::string_view name, std::string_view bytes) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOpen);
  const std::string path(name);
  // Whatever stands under the name goes first, so that the new file is
  // made by this process and a planted link leads nowhere.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return PathErrorCode(errno, path, OsAction::kOpen);
  }
  const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) return PathErrorCode(errno, path, OsAction::kOpen);
  HostFile file;
  file.descriptor = fd;
  const std::int16_t code = WriteHostFile(file, bytes);
  const std::int16_t close_code = CloseHostFile(file);
  return code != 0 ? code : close_code;
}

std::int16_t ReadPrivateFile(std::string_view name, std::size_t most, std::string& bytes) {
  bytes.clear();
  if (FileAccessDenied(name, FileAccess::kRead)) return Denied(OsAction::kOpen);
  const std::string path(name);
  const int fd = OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    return errno == ELOOP ? kPlantedName : PathErrorCode(errno, path, OsAction::kOpen);
  }
  HostFile file;
  file.descriptor = fd;
  struct stat info {};
  std::int16_t code = 0;
  if (::fstat(fd, &info) != 0) {
    code = OsErrorCode(errno, OsAction::kRead);
  } else if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > most) {
    code = kNotARegularFile;
  } else if (info.st_uid != ::geteuid()) {
    code = kPlantedName;
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    code = ReadHostFileAt(file, 0, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  (void)CloseHostFile(file);
  return code;
}

bool WaitForInput(HostFile file, int timeout_ms) {
  pollfd wait{file.descriptor, POLLIN, 0};
  const int ready = ::poll(&wait, 1, timeout_ms);
  // A failure other than an interruption would fail the read as well: the
  // read may tell.
  return ready > 0 || (ready < 0 && errno != EINTR);
}

bool SharesTarget(HostFile file, StandardStream stream) {
  const int other = stream == StandardStream::kInput    ? STDIN_FILENO
                    : stream == StandardStream::kOutput ? STDOUT_FILENO
                                                        : STDERR_FILENO;
  if (file.descriptor == other) return true;
  if (::isatty(file.descriptor) == 1 && ::isatty(other) == 1) return true;
  struct stat a {};
  struct stat b {};
  // What cannot be told apart is taken as one place.
  if (::fstat(file.descriptor, &a) != 0 || ::fstat(other, &b) != 0) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::int16_t DeleteHostFile(std::string_view name) {
  // The host deletes a read-only file without further ado: only the
  // directory's permissions count.
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  const std::string path(name);
  if (::unlink(path.c_str()) != 0) return PathErrorCode(errno, path, OsAction::kOther);
  return 0;
}

std::int16_t RenameHostFile(std::string_view from, std::string_view to) {
  if (FileAccessDenied(from, FileAccess::kChange) || FileAccessDenied(to, FileAccess::kChange)) {
    return Denied(OsAction::kOther);
  }
  const std::string old_path(from);
  const std::string new_path(to);
  if (::rename(old_path.c_str(), new_path.c_str()) == 0) return 0;
  const int error = errno;
  struct stat info {};
  // A missing entry is the old file's unless the old file is there.
  if (error == ENOENT && ::lstat(old_path.c_str(), &info) == 0) {
    return PathErrorCode(error, new_path, OsAction::kOther);
  }
  return PathErrorCode(error, old_path, OsAction::kOther);
}

std::int16_t MakeHostDirectory(std::string_view name) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  const std::string path(name);
  if (::mkdir(path.c_str(), 0777) != 0) return PathErrorCode(errno, path, OsAction::kOther);
  return 0;
}

bool IsReadableFile(std::string_view name) {
  if (name.empty() || FileAccessDenied(name, FileAccess::kRead)) return false;
  const std::string path(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool EntryExists(std::string_view name) {
  if (name.empty()) return false;
  const std::string path(name);
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(std::string_view name) {
  const std::string path = name.empty() ? std::string(".") : std::string(name);
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableDirectory(std::string_view name) {
  const std::string path = name.empty() ? std::string(".") : std::string(name);
  if (FileAccessDenied(path, FileAccess::kChange)) return false;
  return IsDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::int16_t ListDirectoryFiles(std::string_view name, std::vector<std::string>& files) {
  files.clear();
  std::string path = name.empty() ? std::string(".") : std::string(name);
  if (FileAccessDenied(path, FileAccess::kRead)) return Denied(OsAction::kOpen);
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    // The directory is the path being looked for: a missing one is a path
    // not found, as on every host (ENOTDIR gives that code too).
    const int error = errno;
    return OsErrorCode(error == ENOENT ? ENOTDIR : error, OsAction::kOpen);
  }
  if (path.back() != '/') path += '/';
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string file = path + entry->d_name;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      files.emplace_back(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return OsErrorCode(error, OsAction::kRead);
  std::sort(files.begin(), files.end());
  return 0;
}

std::int16_t MakeUniqueDirectory(std::string_view prefix, std::string& made) {
  made.clear();
  if (FileAccessDenied(prefix, FileAccess::kChange)) return Denied(OsAction::kOther);
  std::string pattern(prefix);
  pattern += "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    return PathErrorCode(errno, pattern, OsAction::kOther);
  }
  made = pattern;
  return 0;
}

std::int16_t RemoveHostDirectory(std::string_view name) {
  if (FileAccessDenied(name, FileAccess::kChange)) return Denied(OsAction::kOther);
  const std::string path(name);
  if (::rmdir(path.c_str()) != 0) return PathErrorCode(errno, path, OsAction::kOther);
  return 0;
}

void RememberArgumentZero(std::string_view argument) { ArgumentZero() = std::string(argument); }

std::string ExecutablePath() {
  for (const char* link : {"/proc/self/exe", "/proc/curproc/file", "/proc/curproc/exe"}) {
    std::string path = ReadLink(link);
    if (!path.empty()) return path;
  }
#if defined(__APPLE__)
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) == 0) {
    std::string real = RealPath(path.c_str());
    if (!real.empty()) return real;
  }
#endif
  return ResolveArgumentZero();
}

std::string CurrentDirectory() {
  std::string dir(256, '\0');
  while (::getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return {};
    dir.resize(dir.size() * 2);
  }
  dir.resize(dir.find('\0'));
  return dir;
}

std::int16_t ChangeDirectory(std::string_view name) {
  const std::string path(name);
  if (::chdir(path.c_str()) != 0) {
    // What is missing is a directory, whichever part of the path it is.
    return errno == ENOENT ? OsErrorCode(ENOTDIR, OsAction::kOther)
                           : PathErrorCode(errno, path, OsAction::kOther);
  }
  return 0;
}

}  // namespace quillet::platform
