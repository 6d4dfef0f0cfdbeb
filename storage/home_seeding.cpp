// The sample files are copied byte for byte, never linked: the user edits
// the copies, and a later update of the installation leaves them alone.
#include "storage/home_seeding.h"

#include <vector>

#include "platform/file_system.h"
#include "storage/file_operations.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

bool IsSampleRuleFile(std::string_view name) { return ExtPart(name) == ".dat"; }

ResultCode CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  ResultCode code = platform::ReadWholeFile(from, bytes);
  if (code != 0) return code;
  platform::HostFile file;
  code = platform::OpenHostFile(to, platform::HostOpen::kCreate, file);
  if (code != 0) return code;
  code = platform::WriteHostFile(file, bytes);
  const ResultCode close_code = platform::CloseHostFile(file);
  return code != 0 ? code : close_code;
}

// Removes the temporary directory and the files copied into it.
void RemoveUnfinished(const std::string& dir, const std::vector<std::string>& files) {
  for (const std::string& file : files) (void)platform::DeleteHostFile(dir + file);
  (void)platform::RemoveHostDirectory(dir);
}

HomeMaking Failure(ResultCode code, std::string name) {
  HomeMaking making;
  making.outcome = HomeMade::kFailed;
  making.code = code;
  making.failed_name = std::move(name);
  return making;
}

}  // namespace

HomeMaking MakeHome(const ProgramHome& home) {
  if (DirExists(home.dir)) return {};
  if (!home.base.empty() && !DirExists(home.base)) {
    HomeMaking making = Failure(2, home.base);
    making.outcome = HomeMade::kNoBase;
    return making;
  }
  const std::string target = RemoveBackslash(home.dir);
  MakePath(DirPart(target));

  std::string unfinished;
  ResultCode code = platform::MakeUniqueDirectory(target + ".new-", unfinished);
  if (code != 0) return Failure(code, home.dir);
  unfinished = AddBackslash(unfinished);

  std::vector<std::string> samples;
  if (!home.sample_dir.empty()) {
    code = platform::ListDirectoryFiles(home.sample_dir, samples);
    if (code != 0) {
      RemoveUnfinished(unfinished, {});
      return Failure(code, home.sample_dir);
    }
    std::erase_if(samples, [](const std::string& name) { return !IsSampleRuleFile(name); });
  }
  std::vector<std::string> copied;
  for (const std::string& name : samples) {
    code = CopyFile(home.sample_dir + name, unfinished + name);
    if (code != 0) {
      copied.push_back(name);  // it may exist in part
      RemoveUnfinished(unfinished, copied);
      return Failure(code, home.dir + name);
    }
    copied.push_back(name);
  }

  code = platform::RenameHostFile(RemoveBackslash(unfinished), target);
  if (code != 0) {
    RemoveUnfinished(unfinished, copied);
    // Another run made the home in the meantime: it is used as it is.
    if (DirExists(home.dir)) return {};
    return Failure(code, home.dir);
  }
  HomeMaking making;
  making.outcome = HomeMade::kMade;
  making.files_copied = static_cast<std::int32_t>(copied.size());
  return making;
}

}  // namespace quillet
