// Replacing a file whole. The backup is made as a copy, so the old file
// stays where it is; the new content goes into a new file beside it, which
// is flushed to the disk and then renamed over the old one. A crash, a full
// disk or a second instance at any moment therefore finds the old file or
// the new one complete, and the backup likewise.
//
// Result codes: 0, or the code of the failed file operation (5 access
// denied, 101 disk full, ...). After a failure the old file is untouched and
// the new file is gone.
#ifndef QUILLET_STORAGE_FILE_REPLACEMENT_H_
#define QUILLET_STORAGE_FILE_REPLACEMENT_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/short_text.h"

namespace quillet {

// A replacement under way: the file that is replaced (a link followed to
// its end) and the new file that is written.
struct Replacement {
  std::string target;
  std::string temporary;

  bool Active() const { return !temporary.empty(); }
};

// Whether a replacement keeps the old file's bytes as its backup.
enum class Backup { kMake, kNone };

// Makes the backup of `name` (BackupName beside it) as a copy, when the file
// exists and can be read, and opens the new file for writing into `file`.
// A backup that cannot be made does not stop the replacement. With
// Backup::kNone no backup is made and an old backup stays as it is.
[[nodiscard]] ResultCode BeginReplacement(std::string_view name, platform::HostFile& file,
                                          Replacement& replacement, Backup backup = Backup::kMake);

// Whether a replacement waits until the new file is on the disk before it
// renames it: kNone leaves that to the system, for a file that can be made
// again (after a crash the name may then hold an empty or a cut file).
enum class Flush { kToDisk, kNone };

// After the new content is written into `file`: flushes it to the disk
// (unless Flush::kNone), closes it and renames it over the target. On
// failure the new file is removed.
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
