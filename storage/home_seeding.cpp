// The sample files are copied, never linked: the user edits the copies, and
// a later update of the installation leaves them alone.
#include "storage/home_seeding.h"

#include <vector>

#include "platform/file_system.h"
#include "storage/file_operations.h"
#include "storage/path_names.h"
#include "text/charset_convert.h"

namespace quillet {
namespace {

bool IsSampleRuleFile(std::string_view name) { return ExtPart(name) == ".dat"; }

// `bytes` as UTF-8 with LF: each line of code page 866 converted (one that
// is UTF-8 already kept), each line end (CR LF, LF, CR) made LF.
std::string AsUtf8Lf(std::string_view bytes) {
  const Charset charset = DetectCharset(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    const std::string_view line =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (charset == Charset::kUtf8) {
      out += line;
    } else {
      AppendFromCp866(line, Charset::kUtf8, out);
    }
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

ResultCode CopyFile(const std::string& from, const std::string& to, SeedForm form) {
  std::string bytes;
  ResultCode code = platform::ReadWholeFile(from, bytes);
  if (code != 0) return code;
  if (form == SeedForm::kUtf8Lf) bytes = AsUtf8Lf(bytes);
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

HomeMaking MakeHome(const ProgramHome& home, SeedForm form) {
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
    code = CopyFile(home.sample_dir + name, unfinished + name, form);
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
