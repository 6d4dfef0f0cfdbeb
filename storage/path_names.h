// Building and taking apart file names, and the program's own path.
//
// The directory separator is '/'; '\' is accepted as one as well when a
// path is split. No length limits apply and names keep their letter case.
#ifndef QUILLET_STORAGE_PATH_NAMES_H_
#define QUILLET_STORAGE_PATH_NAMES_H_

#include <string>
#include <string_view>

namespace quillet {

// The full real path of the running executable.
std::string ProgramPath();
// Its directory, ending with '/'.
std::string ProgramDir();
// The current directory, ending with '/'.
std::string CurrentDir();

// "X:" when a ':' stands at position 1 or 2, else empty.
std::string DrivePart(std::string_view path);
// The directory part with a trailing separator, empty when there is none.
std::string DirPart(std::string_view path);
// The extension with its dot, empty when there is none.
std::string ExtPart(std::string_view path);
// The path with its extension replaced (a '.' is put in front of `ext` when
// missing).
std::string ChangeExt(std::string_view path, std::string_view ext);
// The extension becomes ".~" and the first two characters after the old dot.
std::string BackupName(std::string_view path);
// A '/' appended unless the text is empty or ends with a separator.
std::string AddBackslash(std::string_view dir);
// The final separator dropped when the text is longer than the root.
std::string RemoveBackslash(std::string_view dir);

}  // namespace quillet

#endif  // QUILLET_STORAGE_PATH_NAMES_H_
