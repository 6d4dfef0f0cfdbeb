// Writing a file so that a crash leaves it whole: a new file made beside the
// one it is to replace, its bytes flushed to the disk, the directory entry
// made durable after a rename.
//
// Codes as everywhere in platform/: 0 or the system's code of the failure.
#ifndef QUILLET_PLATFORM_DURABLE_FILES_H_
#define QUILLET_PLATFORM_DURABLE_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quillet::platform {

// Creates a new, empty file for writing in the directory of `target`, under
// a name that no other file has (the target's name, the process number and
// ".tmp"); `temporary` receives that name. The file takes the permission
// bits of `permissions_of` when that file exists.
std::int16_t CreateFileBeside(std::string_view target, std::string_view permissions_of,
                              HostFile& file, std::string& temporary);

// Writes what the host holds of the file's bytes to the disk.
std::int16_t SyncHostFile(HostFile file);

// Writes the entries of the directory that holds `name` to the disk, so that
// a rename into it survives a crash. A directory that cannot be opened for
// that is no failure (some file systems refuse it).
std::int16_t SyncDirectoryOf(std::string_view name);

// The file that `name` stands for: a symbolic link is followed to its end,
// so that replacing the file keeps the link; any other name is itself.
std::string LinkTarget(std::string_view name);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_DURABLE_FILES_H_
