// Another process that holds a file's advisory lock, as a live instance of
// the program holds its temporary files: for tests of what may and may not
// be taken from under it.
#ifndef QUILLET_TESTING_LOCK_HOLDER_H_
#define QUILLET_TESTING_LOCK_HOLDER_H_

#include <string>

namespace quillet::testing {

class LockHolder {
 public:
  // Starts a child process that opens `path` and holds a write lock of the
  // whole file until the holder goes. Ready() is false when it could not.
  explicit LockHolder(const std::string& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Ready() const { return ready_; }

 private:
  int pid_ = -1;
  int release_fd_ = -1;
  bool ready_ = false;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_LOCK_HOLDER_H_
