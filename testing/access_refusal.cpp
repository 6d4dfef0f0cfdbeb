#include "testing/access_refusal.h"

#include "testing/privileges.h"

namespace quillet::testing {

namespace fs = std::filesystem;

std::vector<Refusal> AccessRefusals() {
  if (RunningAsRoot()) return {Refusal::kInjected};
  return {Refusal::kInjected, Refusal::kPermissions};
}

const char* RefusalName(Refusal how) {
  return how == Refusal::kInjected ? "injected" : "permissions";
}

RefusedAccess::RefusedAccess(Refusal how, const std::string& path, platform::FileAccess access)
    : path_(path) {
  if (how == Refusal::kInjected) {
    denial_ = std::make_unique<platform::FileAccessDenial>(path, access);
    return;
  }
  permissions_ = fs::status(path_).permissions();
  const bool directory = fs::is_directory(path_);
  using fs::perms;
  perms kept = perms::none;
  if (access == platform::FileAccess::kRead) {
    kept = directory ? perms::owner_write | perms::owner_exec : perms::owner_write;
  } else {
    kept = directory ? perms::owner_read | perms::owner_exec : perms::owner_read;
  }
  fs::permissions(path_, kept);
}

RefusedAccess::~RefusedAccess() {
  if (permissions_) fs::permissions(path_, *permissions_);
}

}  // namespace quillet::testing
