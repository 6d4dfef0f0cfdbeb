// Refusing the test process access to files of its own, for the tests of
// what the program does when the host refuses it.
//
// Two ways: through the host seam (platform/fault_injection.h), which works
// for every user on every host, and through the permission bits, which
// bind only on POSIX and not for root. A test runs its case in every way
// that AccessRefusals gives, so that the seam and the real host answer
// alike.
#ifndef QUILLET_TESTING_ACCESS_REFUSAL_H_
#define QUILLET_TESTING_ACCESS_REFUSAL_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fault_injection.h"

namespace quillet::testing {

enum class Refusal { kInjected, kPermissions };

// kInjected, and kPermissions where the permission bits bind this process.
std::vector<Refusal> AccessRefusals();
// "injected" or "permissions", for the test's trace.
const char* RefusalName(Refusal how);

// While it lives, `access` to `path` is refused: to the file, or, for a
// directory named with a separator at its end, to the directory (kChange:
// making, deleting or renaming entries in it). With kPermissions the bits
// are put back when it goes.
class RefusedAccess {
 public:
  RefusedAccess(Refusal how, const std::string& path, platform::FileAccess access);
  ~RefusedAccess();
  RefusedAccess(const RefusedAccess&) = delete;
  RefusedAccess& operator=(const RefusedAccess&) = delete;

 private:
  std::unique_ptr<platform::FileAccessDenial> denial_;
  std::filesystem::path path_;
  std::optional<std::filesystem::perms> permissions_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_ACCESS_REFUSAL_H_
