#include "testing/privileges.h"

#include <pwd.h>
#include <unistd.h>

namespace quillet::testing {

bool RunningAsRoot() { return ::geteuid() == 0; }

bool OtherUser(int& user_id, int& group_id) {
  if (!RunningAsRoot()) return false;
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0) return false;
  user_id = static_cast<int>(entry->pw_uid);
  group_id = static_cast<int>(entry->pw_gid);
  return true;
}

bool GiveTo(const std::string& path, int user_id, int group_id) {
  return ::lchown(path.c_str(), static_cast<uid_t>(user_id), static_cast<gid_t>(group_id)) == 0;
}

}  // namespace quillet::testing
