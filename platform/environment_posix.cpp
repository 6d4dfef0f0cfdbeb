// A relative XDG_CONFIG_HOME or HOME is ignored, as the base directory
// convention asks: it would make the home depend on the current directory.
#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/environment.h"

namespace quillet::platform {
namespace {

std::string AbsoluteOrEmpty(std::string value) {
  if (value.empty() || value.front() != '/') return {};
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

std::string PasswordDatabaseHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::string EnvironmentValue(std::string_view name) {
  const std::string variable(name);
  const char* value = std::getenv(variable.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

std::string UserConfigBase(std::string& source) {
  std::string config = AbsoluteOrEmpty(EnvironmentValue("XDG_CONFIG_HOME"));
  if (!config.empty()) {
    source = "XDG_CONFIG_HOME";
    return config;
  }
  std::string home = AbsoluteOrEmpty(EnvironmentValue("HOME"));
  source = "HOME";
  if (home.empty()) {
    home = AbsoluteOrEmpty(PasswordDatabaseHome());
    source = "the password database";
  }
  if (home.empty()) source.clear();
  return home;
}

std::string UserConfigDirectory() {
  std::string source;
  std::string base = UserConfigBase(source);
  if (base.empty() || source == "XDG_CONFIG_HOME") return base;
  if (base != "/") base += '/';
  return base + ".config";
}

HomeConvention HostHomeConvention() { return HomeConvention::kInstalledTree; }

}  // namespace quillet::platform
