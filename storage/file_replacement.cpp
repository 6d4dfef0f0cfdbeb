// The backup is written the same way as the file itself (a new file beside
// it, flushed, renamed over the old backup), so that it is never cut either:
// it is the last good copy when something goes wrong.
#include "storage/file_replacement.h"

#include <set>

#include "platform/durable_files.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

constexpr ResultCode kFileNotFound = 2;

ReplaceStepHook step_hook = nullptr;

std::set<std::string>& SweptDirectories() {
  static std::set<std::string> swept;
  return swept;
}

void Step(ReplaceStep step) {
  if (step_hook != nullptr) step_hook(step);
}

// Flushes the new file, renames it over `target` and closes it; removes it
// when any of that fails. The rename comes before the close, so that the
// new file stays locked (and no sweep takes it) until it is the file.
ResultCode Commit(platform::HostFile& file, const std::string& temporary, const std::string& target,
                  bool steps, Flush flush = Flush::kToDisk) {
  ResultCode code = flush == Flush::kToDisk ? platform::SyncHostFile(file) : 0;
  if (code == 0 && steps) Step(ReplaceStep::kNewFileSynced);
  if (code == 0) code = platform::RenameHostFile(temporary, target);
  const ResultCode close_code = platform::CloseHostFile(file);
  if (code != 0) {
    (void)platform::DeleteHostFile(temporary);
    return code;
  }
  if (close_code != 0) return close_code;
  if (steps) Step(ReplaceStep::kRenamed);
  return flush == Flush::kToDisk ? platform::SyncDirectoryOf(target) : 0;
}

// The backup of `target` as a copy of its bytes; 0 when there is no file.
ResultCode CopyToBackup(const std::string& target) {
  std::string bytes;
  const ResultCode read_code = platform::ReadWholeFile(target, bytes);
  if (read_code == kFileNotFound) return 0;
  if (read_code != 0) return read_code;
  const std::string backup = BackupName(target);
  RemoveAbandonedFilesOnce(DirPart(backup));
  platform::HostFile file;
  std::string temporary;
  ResultCode code = platform::CreateFileBeside(backup, target, file, temporary);
  if (code != 0) return code;
  code = platform::WriteHostFile(file, bytes);
  if (code != 0) {
    (void)platform::CloseHostFile(file);
    (void)platform::DeleteHostFile(temporary);
    return code;
  }
  return Commit(file, temporary, backup, false);
}

}  // namespace

ResultCode BeginReplacement(std::string_view name, platform::HostFile& file,
                            Replacement& replacement, Backup backup, NonRegular non_regular) {
  replacement = Replacement{};
  file = platform::HostFile{};
  platform::ReplaceTarget found;
  ResultCode code = platform::FindReplaceTarget(name, found);
  if (code != 0) return code;
  if (found.kind == platform::ReplaceTarget::Kind::kOther) {
    if (non_regular == NonRegular::kRefuse) return platform::kNotARegularFile;
    code = platform::OpenHostFile(found.path, platform::HostOpen::kWriteInto, file);
    if (code != 0) return code;
    replacement.target = found.path;
    replacement.in_place = true;
    return 0;
  }
  const std::string& target = found.path;
  RemoveAbandonedFilesOnce(DirPart(target));
  if (backup == Backup::kMake) {
    (void)CopyToBackup(target);
    Step(ReplaceStep::kBackupMade);
  }
  std::string temporary;
  code = platform::CreateFileBeside(target, target, file, temporary);
  if (code != 0) return code;
  replacement.target = target;
  replacement.temporary = temporary;
  Step(ReplaceStep::kNewFileOpened);
  return 0;
}

void RemoveAbandonedFilesOnce(std::string_view dir) {
  if (!SweptDirectories().insert(std::string(dir)).second) return;
  int removed = 0;
  platform::RemoveAbandonedTemporaries(dir, removed);
}

ResultCode FinishReplacement(platform::HostFile& file, Replacement& replacement, Flush flush) {
  if (replacement.in_place) {
    replacement = Replacement{};
    return platform::CloseHostFile(file);
  }
  Step(ReplaceStep::kNewFileWritten);
  const ResultCode code = Commit(file, replacement.temporary, replacement.target, true, flush);
  replacement = Replacement{};
  return code;
}

void AbandonReplacement(platform::HostFile& file, Replacement& replacement) {
  // Removed while it is still open and locked: no sweep can take it first.
  if (!replacement.temporary.empty()) (void)platform::DeleteHostFile(replacement.temporary);
  (void)platform::CloseHostFile(file);
  replacement = Replacement{};
}

void SetReplaceStepHook(ReplaceStepHook hook) { step_hook = hook; }

}  // namespace quillet
