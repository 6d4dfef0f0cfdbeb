// Replacing a file whole. The backup is made as a copy, so the old file
// stays where it is; the new content goes into a new file beside it, which
// is flushed to the disk and then renamed over the old one. A crash, a full
// disk or a second instance at any moment therefore finds the old file or
// the new one complete, and the backup likewise.
//
// The file is replaced at the name given: a link is followed only where
// nobody else can have planted it (platform::FindReplaceTarget), otherwise
// the new file takes the link's place; another user's file in a shared
// sticky directory is refused. Only a regular file or a missing name is
// replaced by a rename: a FIFO or a device is refused or written into, as
// the caller asks. The new file keeps the old one's permission bits when
// the old one is the user's own (never setuid, setgid or sticky).
//
// The new files are named ".NAME.quillet-PID.tmp" and locked while they
// are written; before the first one in a directory the run removes those
// there whose writer has gone (a killed run's).
//
// Result codes: 0, or the code of the failed file operation (5 access
// denied, also for a refused name; 101 disk full; 106 a FIFO or a device
// that is not to be written into; ...). After a failure the old file is
// untouched and the new file is gone.
#ifndef QUILLET_STORAGE_FILE_REPLACEMENT_H_
#define QUILLET_STORAGE_FILE_REPLACEMENT_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/short_text.h"

namespace quillet {

// A replacement under way: the file that is replaced (a link followed as
// far as it may be) and the new file that is written; or, for a file that
// is written into, that file alone.
struct Replacement {
  std::string target;
  std::string temporary;
  bool in_place = false;  // `target` is written into (a FIFO, a device)

  bool Active() const { return !temporary.empty() || in_place; }
};

// What a replacement does with a name that is no regular file (a FIFO, a
// device, /dev/stdout): refuses it (code 106) or writes into it.
enum class NonRegular { kRefuse, kWriteInto };

// Whether a replacement keeps the old file's bytes as its backup.
enum class Backup { kMake, kNone };

// Makes the backup of `name` (BackupName beside it) as a copy, when the file
// exists and can be read, and opens the new file for writing into `file`.
// A backup that cannot be made does not stop the replacement. With
// Backup::kNone no backup is made and an old backup stays as it is. A FIFO
// or a device is refused, or with NonRegular::kWriteInto opened for
// writing into it (platform::HostOpen::kWriteInto), without a backup.
[[nodiscard]] ResultCode BeginReplacement(std::string_view name, platform::HostFile& file,
                                          Replacement& replacement, Backup backup = Backup::kMake,
                                          NonRegular non_regular = NonRegular::kRefuse);

// Removes, the first time in the run that it is asked for a directory, the
// temporary files of replacements whose writer has gone from `dir`
// (platform::RemoveAbandonedTemporaries). Replacements do it for the
// directories they write into; the home's users ask for the home.
void RemoveAbandonedFilesOnce(std::string_view dir);

// Whether a replacement waits until the new file is on the disk before it
// renames it: kNone leaves that to the system, for a file that can be made
// again (after a crash the name may then hold an empty or a cut file).
enum class Flush { kToDisk, kNone };

// After the new content is written into `file`: flushes it to the disk
// (unless Flush::kNone), renames it over the target and closes it (a file
// written into is only closed). On failure the new file is removed.
[[nodiscard]] ResultCode FinishReplacement(platform::HostFile& file, Replacement& replacement,
                                           Flush flush = Flush::kToDisk);

// Closes and removes the new file; the target stays as it was.
void AbandonReplacement(platform::HostFile& file, Replacement& replacement);

// The steps after which a replacement can be stopped by a test, to show
// what the files hold at that moment.
enum class ReplaceStep {
  kBackupMade,      // the backup is complete; no new file yet
  kNewFileOpened,   // the new file exists, empty
  kNewFileWritten,  // its bytes are written, not yet flushed to the disk
  kNewFileSynced,   // its bytes are on the disk, the old file still in place
  kRenamed,         // the new file is the file; its directory entry not yet synced
};
// `hook` runs after every step; nullptr (the default) runs nothing.
using ReplaceStepHook = void (*)(ReplaceStep step);
void SetReplaceStepHook(ReplaceStepHook hook);

}  // namespace quillet

#endif  // QUILLET_STORAGE_FILE_REPLACEMENT_H_
