// The process environment and the user's own directories.
#ifndef QUILLET_PLATFORM_ENVIRONMENT_H_
#define QUILLET_PLATFORM_ENVIRONMENT_H_

#include <string>
#include <string_view>

namespace quillet::platform {

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(std::string_view name);

// The directory where the user keeps the configuration of programs, without
// a trailing separator: $XDG_CONFIG_HOME when it is an absolute path, else
// ".config" in the user's home directory ($HOME when it is an absolute path,
// else the home of the user's entry in the password database). Empty when
// the user has no home directory.
std::string UserConfigDirectory();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_ENVIRONMENT_H_
