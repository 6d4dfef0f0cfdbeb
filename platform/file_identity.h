// Which file a name or a standard stream leads to, so that two names of one
// file (a hard link, a symbolic link, another path to it) are told apart
// from two files.
#ifndef QUILLET_PLATFORM_FILE_IDENTITY_H_
#define QUILLET_PLATFORM_FILE_IDENTITY_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/standard_streams.h"

namespace quillet::platform {

struct FileIdentity {
  enum class Kind {
    kOther,    // something that is no regular file: a directory, a device,
               // a pipe, a terminal, a closed stream
    kRegular,  // an existing regular file, known by device and inode
    kMissing,  // no file yet, known by the absolute path it would have
  };
  Kind kind = Kind::kOther;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The absolute path with every link along it resolved as far as it
  // exists; empty for a stream.
  std::string path;
};

// The file that `name` leads to, through every link. A name that leads to
// nothing yet (a missing file, or a link to one) is known by the path it
// would be created at.
FileIdentity IdentifyFile(std::string_view name);
// The file that a standard stream is open on: kRegular or kOther.
FileIdentity IdentifyStream(StandardStream stream);

// The real path of an existing entry (a file or a directory): absolute,
// with every link resolved, and, where names ignore letter case, in the
// letter case the entry has, so that every name of one entry gives one
// path. Empty when `name` leads to nothing.
std::string RealPath(std::string_view name);

// Whether the two are one regular file (the same device and inode), or,
// where one of them is no file yet, the same path. Other things (kOther)
// are never the same.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_FILE_IDENTITY_H_
