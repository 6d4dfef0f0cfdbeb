// Files and directories by name: existence tests, delete, rename, making and
// changing directories.
//
// Codes are those of the system's number space (2 file not found, 3 path not
// found, 5 access denied, 17 not the same device, ...); 0 is success.
#ifndef QUILLET_STORAGE_FILE_OPERATIONS_H_
#define QUILLET_STORAGE_FILE_OPERATIONS_H_

#include <string_view>

#include "text/short_text.h"

namespace quillet {

// True for a regular file that this process can open for reading; a
// directory, a missing or an unreadable file and the empty name give false.
bool FileExists(std::string_view name);
// True when anything is there under `name`: a file (readable or not), a
// directory, a link. The empty name gives false.
bool EntryExists(std::string_view name);
// True for an existing directory, with or without a trailing separator; the
// empty text stands for the current directory.
bool DirExists(std::string_view dir);
// Deletes the file, also a read-only one.
ResultCode DeleteFile(std::string_view name);
// Renames (moves) `old_name` to `new_name`, first making the missing
// directories of the new name. An existing file of the new name is replaced.
ResultCode RenameFile(std::string_view old_name, std::string_view new_name);
// Creates every missing directory along `dir`; the current directory stays
// as it is. Reports nothing: a path it could not make shows up as the failure
// of whatever uses the path next. A directory named to NeverMakeDirectory,
// and any directory above it, is never made: a path through it stops there.
void MakePath(std::string_view dir);
// Keeps MakePath from ever making `dir` (the user's home, their
// configuration directory: made by the system, not by a program).
void NeverMakeDirectory(std::string_view dir);
// Makes `dir` the current directory; the empty text changes nothing.
ResultCode ChangeDir(std::string_view dir);

}  // namespace quillet

#endif  // QUILLET_STORAGE_FILE_OPERATIONS_H_
