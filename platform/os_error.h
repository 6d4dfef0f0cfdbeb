// The one table that turns a failure of the operating system into a code of
// the system's number space, whose texts ErrorText gives: 2 file not found,
// 3 path not found, 4 too many open files, 5 access denied, 6 invalid
// handle, 17 not the same device, 100 read error, 101 disk full, 160 write
// fault, and so on. Every failing system call of platform/ goes through it.
#ifndef QUILLET_PLATFORM_OS_ERROR_H_
#define QUILLET_PLATFORM_OS_ERROR_H_

#include <cstdint>
#include <string_view>

namespace quillet::platform {

// What the failing call was doing; an I/O fault reads differently when
// reading (100) and when writing (160).
enum class OsAction { kOpen, kRead, kWrite, kOther };

// The code for `error_number` (an errno value). Never 0: an unknown value
// becomes the nearest general code of the action.
std::int16_t OsErrorCode(int error_number, OsAction action);

// As OsErrorCode, for a call on `path`: "no such entry" becomes 3 (path not
// found) instead of 2 when a directory of the path is missing.
std::int16_t PathErrorCode(int error_number, std::string_view path, OsAction action);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_OS_ERROR_H_
