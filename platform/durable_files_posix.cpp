// Durable files on a POSIX host: O_EXCL keeps two instances from ever
// writing into one new file, fsync puts the bytes on the disk before the
// rename makes them the file.
//
// A name in a directory that others may write into may have been planted:
// a link to a file of the user's, or a file or FIFO of someone else's,
// waiting for the program to write through it. Links are therefore taken
// one step at a time, each followed only when nobody but the user (or the
// superuser) can have made it or changed it since: the rule the kernel's
// protected symlinks apply in sticky directories, extended to every
// directory that others may write into.
//
// A temporary file is locked (a process-wide record lock) from the moment
// it exists until its writer renames it into place or removes it; a sweep
// takes that lock before it removes anything, so that it only ever removes
// files whose writer has gone, on whatever host it ran.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <dirent.h>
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
// Links followed from one name before it counts as a loop.
constexpr int kMostLinks = 40;
constexpr std::string_view kTemporaryMark = ".quillet-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::int16_t kAccessDenied = 5;
// Where the system shows the process's open files as links.
constexpr std::string_view kProcessFiles = "/proc/";

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The directory part with its '/', or nothing.
std::string DirPrefixOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool Trusted(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// A sticky directory that everyone may write into (/tmp): anyone can make
// names in it, and only an entry's owner (and the directory's) can change
// them.
bool SharedSticky(const struct stat& dir) {
  return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

// Whether the entry of `owner` in the directory `dir` may have been
// planted there by someone else: it belongs to neither the user nor the
// directory's owner, in a sticky directory that everyone may write into.
bool PlantedIn(const struct stat& dir, uid_t owner) {
  return SharedSticky(dir) && owner != ::geteuid() && owner != dir.st_uid;
}

// Whether a link owned by `owner` in `dir` is as the user left it: nobody
// else may change the directory, or it is sticky and the link belongs to the
// user or the directory's owner.
bool LinkMayBeFollowed(const struct stat& dir, uid_t owner) {
  if (!Trusted(owner)) return false;
  const bool others_write = (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !Trusted(dir.st_uid);
  if (!others_write) return true;
  return (dir.st_mode & S_ISVTX) != 0 && (owner == ::geteuid() || owner == dir.st_uid);
}

std::string ReadLinkText(const std::string& link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(link.c_str(), target.data(), target.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

std::string TemporaryName(std::string_view target, int attempt) {
  std::string name = DirPrefixOf(target);
  name += '.';
  name += BaseOf(target);
  name += kTemporaryMark;
  name += std::to_string(::getpid());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += kTemporaryEnd;
  return name;
}

// The process number in a temporary file's name; 0 when it has none.
long TemporaryProcess(std::string_view name) {
  if (!IsTemporaryName(name)) return 0;
  name.remove_suffix(kTemporaryEnd.size());
  std::string_view number = name.substr(name.rfind(kTemporaryMark) + kTemporaryMark.size());
  number = number.substr(0, number.find('-'));
  return std::strtol(std::string(number).c_str(), nullptr, 10);
}

// Takes a lock of the whole file without waiting: a write lock for the
// writer, a read lock for a sweep, which either lock of another process
// refuses.
bool LockNow(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  while (::fcntl(fd, F_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsPlantedName(std::string_view name) {
  const std::string path(name);
  struct stat entry {};
  struct stat dir {};
  return ::lstat(path.c_str(), &entry) == 0 && !S_ISDIR(entry.st_mode) &&
         ::stat(DirOf(path).c_str(), &dir) == 0 && PlantedIn(dir, entry.st_uid);
}

std::int16_t FindReplaceTarget(std::string_view name, ReplaceTarget& target) {
  target = ReplaceTarget{};
  const std::string given(name);
  std::string path = given;
  for (int hop = 0;; ++hop) {
    struct stat entry {};
    struct stat dir {};
    const bool dir_known = ::stat(DirOf(path).c_str(), &dir) == 0;
    if (::lstat(path.c_str(), &entry) != 0) {
      if (errno != ENOENT) return PathErrorCode(errno, path, OsAction::kOpen);
      // A link that leads nowhere is replaced as the name it is.
      target.kind = ReplaceTarget::Kind::kMissing;
      target.path = hop == 0 ? path : given;
      return 0;
    }
    if (dir_known && PlantedIn(dir, entry.st_uid)) return kPlantedName;
    if (S_ISLNK(entry.st_mode)) {
      if (hop >= kMostLinks) return OsErrorCode(ELOOP, OsAction::kOpen);
      struct stat end {};
      if (!dir_known || !LinkMayBeFollowed(dir, entry.st_uid) || ::stat(path.c_str(), &end) != 0) {
        // Not followed: the new file takes the place of the link itself.
        target.kind = ReplaceTarget::Kind::kRegular;
        target.path = given;
        return 0;
      }
      std::string next = ReadLinkText(path);
      if (next.empty()) return OsErrorCode(ENOENT, OsAction::kOpen);
      if (next.front() != '/') next.insert(0, DirOf(path) + "/");
      if (path.starts_with(kProcessFiles) || next.starts_with(kProcessFiles)) {
        // A link into the process's own table of open files (/dev/stdout,
        // /dev/fd/1) stands for a file that is open already: it is written
        // into, whatever it is.
        target.kind = ReplaceTarget::Kind::kOther;
        target.path = given;
        return 0;
      }
      path = next;
      continue;
    }
    if (S_ISDIR(entry.st_mode)) return kAccessDenied;
    target.kind =
        S_ISREG(entry.st_mode) ? ReplaceTarget::Kind::kRegular : ReplaceTarget::Kind::kOther;
    target.path = path;
    return 0;
  }
}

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
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // A sweep of another instance may have taken the new file in the
    // moment before its lock: then it is gone, and the next name is tried.
    struct stat opened {};
    struct stat named {};
    if (LockNow(fd, F_WRLCK) && ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
        SameEntry(opened, named)) {
      break;
    }
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) return PathErrorCode(errno == 0 ? EEXIST : errno, name, OsAction::kOpen);
  const std::string like(permissions_of);
  struct stat info {};
  if (!like.empty() && ::stat(like.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_uid == ::geteuid()) {
    (void)::fchmod(fd, info.st_mode & 0777);
  }
  file.descriptor = fd;
  temporary = name;
  return 0;
}

bool IsTemporaryName(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporaryEnd)) return false;
  name.remove_suffix(kTemporaryEnd.size());
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  const std::string_view number = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = number.find('-');
  const std::string_view pid = number.substr(0, dash);
  const std::string_view attempt =
      dash == std::string_view::npos ? std::string_view("0") : number.substr(dash + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(pid) && digits(attempt);
}

void RemoveAbandonedTemporaries(std::string_view dir, int& removed) {
  removed = 0;
  std::string path = dir.empty() ? std::string(".") : std::string(dir);
  DIR* listing = ::opendir(path.c_str());
  if (listing == nullptr) return;
  if (path.back() != '/') path += '/';
  const long self = static_cast<long>(::getpid());
  for (;;) {
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    const std::string_view entry_name = entry->d_name;
    if (!IsTemporaryName(entry_name) || TemporaryProcess(entry_name) == self) continue;
    const std::string file = path + entry->d_name;
    if (FileAccessDenied(file, FileAccess::kChange)) continue;
    int fd = -1;
    do {
      fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Only the user's own regular files, and only while nobody holds them.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        LockNow(fd, F_RDLCK) && ::lstat(file.c_str(), &named) == 0 && SameEntry(opened, named) &&
        ::unlink(file.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(listing);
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

}  // namespace quillet::platform
