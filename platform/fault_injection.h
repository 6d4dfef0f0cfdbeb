// Failures of the host that tests make happen on purpose: a thread that the
// host refuses to start, a file operation that answers "access denied".
//
// The host functions of this layer ask the hooks below before they act
// (StartThread in platform/threads.h, the file functions of
// file_system.h and durable_files.h); while nothing is armed each hook costs
// one relaxed atomic load. A test arms a fault with one of the scoped
// controls at the end of this header, which disarms it when it goes. The
// controls may be armed and disarmed on any thread, while other threads ask
// the hooks.
#ifndef QUILLET_PLATFORM_FAULT_INJECTION_H_
#define QUILLET_PLATFORM_FAULT_INJECTION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quillet::platform {

// What a file operation needs of a path: to read what is there, or to
// change it (write into a file, make, delete or rename an entry).
enum class FileAccess : std::uint8_t { kRead, kChange };

// The hooks.

// Whether this start of a thread is to be refused as a host without room
// for another thread refuses it. Each call counts as one start.
bool ThreadStartRefused();

// Whether `access` to `path` is to be refused with "access denied" (5):
// `path` is a path that a FileAccessDenial names, or lies in a directory
// that one names.
bool FileAccessDenied(std::string_view path, FileAccess access);
// FileAccessDenied for opening `path` as `how`: reading for every way but
// kCreate, changing for kReadWrite, kAppend and kCreate.
bool OpenDenied(std::string_view path, HostOpen how);

// The controls.

// While it lives, the starts of threads after the first `allowed` are
// refused, `refused` of them (every one with kEveryStart); the starts after
// those go ahead again.
class ThreadStartRefusal {
 public:
  static constexpr int kEveryStart = -1;
  explicit ThreadStartRefusal(int allowed = 0, int refused = kEveryStart);
  ~ThreadStartRefusal();
  ThreadStartRefusal(const ThreadStartRefusal&) = delete;
  ThreadStartRefusal& operator=(const ThreadStartRefusal&) = delete;

  // How many starts have been refused so far.
  int Refused() const;
};

// While it lives, `access` to `path` is denied: to the file of that name,
// or, when `path` ends with a separator ('/' or '\'), to the directory and
// to everything under it. Denials may overlap.
class FileAccessDenial {
 public:
  FileAccessDenial(std::string path, FileAccess access);
  ~FileAccessDenial();
  FileAccessDenial(const FileAccessDenial&) = delete;
  FileAccessDenial& operator=(const FileAccessDenial&) = delete;

 private:
  std::uint64_t id_;
};

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_FAULT_INJECTION_H_
