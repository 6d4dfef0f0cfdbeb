// The process environment and the user's own directories.
#ifndef QUILLET_PLATFORM_ENVIRONMENT_H_
#define QUILLET_PLATFORM_ENVIRONMENT_H_

#include <string>
#include <string_view>

namespace quillet::platform {

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(std::string_view name);

// The directory where the user keeps the configuration of programs, without
// a trailing separator. On POSIX: $XDG_CONFIG_HOME when it is an absolute
// path, else ".config" in the user's home directory ($HOME when it is an
// absolute path, else the home of the user's entry in the password
// database). On Windows: %APPDATA% when it is an absolute path, else the
// user's roaming application data folder as the shell knows it. Empty when
// the user has no such directory.
std::string UserConfigDirectory();

// The directory that UserConfigDirectory is or lies in and that the program
// never makes: $XDG_CONFIG_HOME itself, else the user's home ($HOME, else
// the password database's; its ".config" may be made); on Windows
// %APPDATA%. `source` names where it came from ("XDG_CONFIG_HOME", "HOME",
// "the password database", "APPDATA"). Empty when the user has none.
std::string UserConfigBase(std::string& source);

// Where the host's programs keep the user's files when no directory is given
// for them.
enum class HomeConvention {
  // An installed program (its sample rule set beside its bin directory)
  // keeps them in the user's configuration directory, any other copy beside
  // itself: the POSIX hosts.
  kInstalledTree,
  // A program keeps them beside itself when its folder holds them, else in
  // the user's configuration directory: Windows, where a program is
  // unpacked into a folder of its own.
  kOwnFolder,
};
HomeConvention HostHomeConvention();

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_ENVIRONMENT_H_
