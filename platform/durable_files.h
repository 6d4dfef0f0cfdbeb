// Writing a file so that a crash leaves it whole: a new file made beside the
// one it is to replace, its bytes flushed to the disk, the directory entry
// made durable after a rename; and finding what a name to be replaced
// stands for, so that a name that someone else planted (a link, another
// user's file in a shared directory) never leads the replacement elsewhere.
//
// Codes as everywhere in platform/: 0 or the system's code of the failure.
#ifndef QUILLET_PLATFORM_DURABLE_FILES_H_
#define QUILLET_PLATFORM_DURABLE_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quillet::platform {

// What replacing the file `name` means.
struct ReplaceTarget {
  enum class Kind {
    kMissing,  // nothing there yet: the new file is made under `path`
    kRegular,  // a regular file: the new file is renamed over `path`
    kOther,    // a device, a FIFO, a terminal: written into, never replaced
  };
  Kind kind = Kind::kMissing;
  // Where the new file goes: the name itself, or the end of the links it
  // may follow.
  std::string path;
};

// Finds what `name` stands for when it is replaced. A symbolic link is
// followed only where nobody else can have made or changed it: a link that
// the user (or the superuser) owns, in a directory that nobody else may
// write into, or a sticky one where only the link's owner may change it.
// Any other link is not followed: the new file replaces the link itself.
// Returns 0; kPlantedName for another user's file, FIFO or link in a sticky
// directory that everyone may write into (the directory's owner excepted,
// who may change it anyway); 5 for a directory; or the code of a failed
// look-up.
std::int16_t FindReplaceTarget(std::string_view name, ReplaceTarget& target);

// Whether `name` is another user's file, FIFO or link in a sticky directory
// that everyone may write into, the directory's owner excepted: a name that
// someone may have planted for the program to write through.
bool IsPlantedName(std::string_view name);

// Creates a new, empty file for writing in the directory of `target`, under
// a name that no other file has and that marks it as the program's own
// temporary file (".NAME.quillet-PID.tmp" for the target NAME);
// `temporary` receives that name. The file is held under an advisory lock
// while it is open, so that RemoveAbandonedTemporaries of another instance
// leaves it alone. It takes the permission bits of `permissions_of` (0777
// at most: never setuid, setgid or sticky) when that is a regular file of
// the user's own; otherwise those that the user's file mask gives.
std::int16_t CreateFileBeside(std::string_view target, std::string_view permissions_of,
                              HostFile& file, std::string& temporary);

// Removes from directory `dir` (empty: the current one) the temporary files
// that CreateFileBeside made and whose writer has gone: the user's own
// files of that name whose lock can be taken. Those of a live instance, on
// this host or another, and those of this process stay. `removed` counts
// what went.
void RemoveAbandonedTemporaries(std::string_view dir, int& removed);

// Whether `name` has the form of CreateFileBeside's temporary files.
bool IsTemporaryName(std::string_view name);

// Writes what the host holds of the file's bytes to the disk.
std::int16_t SyncHostFile(HostFile file);

// Writes the entries of the directory that holds `name` to the disk, so that
// a rename into it survives a crash. A directory that cannot be opened for
// that is no failure (some file systems refuse it).
std::int16_t SyncDirectoryOf(std::string_view name);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_DURABLE_FILES_H_
