// The backup is written the same way as the file itself (a new file beside
// it, flushed, renamed over the old backup), so that it is never cut either:
// it is the last good copy when something goes wrong.
#include "storage/file_replacement.h"

#include "platform/durable_files.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

constexpr ResultCode kFileNotFound = 2;

ReplaceStepHook step_hook = nullptr;

void Step(ReplaceStep step) {
  if (step_hook != nullptr) step_hook(step);
}

// Flushes, closes and renames the new file over `target`; removes it when
// any of that fails.
ResultCode Commit(platform::HostFile& file, const std::string& temporary, const std::string& target,
                  bool steps, Flush flush = Flush::kToDisk) {
  ResultCode code = flush == Flush::kToDisk ? platform::SyncHostFile(file) : 0;
  if (code == 0 && steps) Step(ReplaceStep::kNewFileSynced);
  const ResultCode close_code = platform::CloseHostFile(file);
  if (code == 0) code = close_code;
  if (code == 0) code = platform::RenameHostFile(temporary, target);
  if (code != 0) {
    (void)platform::DeleteHostFile(temporary);
    return code;
  }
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
                            Replacement& replacement, Backup backup) {
  replacement = Replacement{};
  file = platform::HostFile{};
  const std::string target = platform::LinkTarget(name);
  if (backup == Backup::kMake) {
    (void)CopyToBackup(target);
    Step(ReplaceStep::kBackupMade);
  }
  std::string temporary;
  const ResultCode code = platform::CreateFileBeside(target, target, file, temporary);
  if (code != 0) return code;
  replacement.target = target;
  replacement.temporary = temporary;
  Step(ReplaceStep::kNewFileOpened);
  return 0;
}

ResultCode FinishReplacement(platform::HostFile& file, Replacement& replacement, Flush flush) {
  Step(ReplaceStep::kNewFileWritten);
  const ResultCode code = Commit(file, replacement.temporary, replacement.target, true, flush);
  replacement = Replacement{};
  return code;
}

void AbandonReplacement(platform::HostFile& file, Replacement& replacement) {
  (void)platform::CloseHostFile(file);
  if (replacement.Active()) (void)platform::DeleteHostFile(replacement.temporary);
  replacement = Replacement{};
}

void SetReplaceStepHook(ReplaceStepHook hook) { step_hook = hook; }

}  // namespace quillet
