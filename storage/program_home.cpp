// The installation's layout is known at build time as paths relative to the
// executable's directory (the build defines them from the install
// directories); an executable counts as installed when its directory has
// the name of the installation's bin directory and the sample rule set lies
// where the installation puts it. The executable's path is its real path,
// so ".." in these relative paths is resolved by text alone.
#include "storage/program_home.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "console_seam/console_writer.h"
#include "ending/error_text.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "storage/path_names.h"

#ifndef QUILLET_INSTALLED_BIN_NAME
#define QUILLET_INSTALLED_BIN_NAME "bin"
#endif
#ifndef QUILLET_INSTALLED_SAMPLE_DIR
#define QUILLET_INSTALLED_SAMPLE_DIR "../share/quillet"
#endif
#ifndef QUILLET_INSTALLED_MAP_DIR
#define QUILLET_INSTALLED_MAP_DIR "../lib/quillet"
#endif

namespace quillet {
namespace {

constexpr std::string_view kBinName = QUILLET_INSTALLED_BIN_NAME;
constexpr std::string_view kSampleFromBin = QUILLET_INSTALLED_SAMPLE_DIR;
constexpr std::string_view kMapFromBin = QUILLET_INSTALLED_MAP_DIR;
constexpr ResultCode kDiskFull = 101;

std::optional<ProgramHome> program_home;
bool unwritable_reported = false;

// `relative` taken against `dir` (which ends with '/'), "." and ".."
// resolved; the result ends with '/'.
std::string JoinDir(std::string_view dir, std::string_view relative) {
  std::vector<std::string_view> parts;
  const auto take = [&parts](std::string_view path) {
    while (!path.empty()) {
      const std::size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
  };
  take(dir);
  take(relative);
  std::string joined = "/";
  for (const std::string_view part : parts) {
    joined += part;
    joined += '/';
  }
  return joined;
}

// A directory given by the user: absolute as it stands, relative against
// the current directory; ending with '/'.
std::string GivenDir(std::string_view given, std::string_view current_dir) {
  if (given.front() == '/') return JoinDir("/", given);
  return JoinDir(current_dir, given);
}

// Whether `dir` (ending with '/') is the installation's bin directory.
bool IsBinDir(std::string_view dir) {
  if (dir.size() < 2 || dir.back() != '/') return false;
  dir.remove_suffix(1);
  return dir.substr(dir.rfind('/') + 1) == kBinName;
}

std::string FileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

ProgramHome ChooseHome(const HomeInputs& inputs) {
  ProgramHome home;
  home.sample_dir = inputs.sample_dir;
  if (!inputs.option.empty()) {
    home.dir = GivenDir(inputs.option, inputs.current_dir);
    home.source = HomeSource::kOption;
  } else if (!inputs.environment.empty()) {
    home.dir = GivenDir(inputs.environment, inputs.current_dir);
    home.source = HomeSource::kEnvironment;
  } else if (!inputs.sample_dir.empty() && !inputs.user_config.empty()) {
    home.dir = JoinDir(AddBackslash(inputs.user_config), "quillet");
    home.source = HomeSource::kUserConfig;
  } else {
    home.dir = inputs.program_dir;
    home.source = HomeSource::kProgramDir;
  }
  return home;
}

std::string InstalledSampleDir(std::string_view program_dir) {
  if (!IsBinDir(program_dir)) return {};
  std::string sample = JoinDir(program_dir, kSampleFromBin);
  return platform::IsDirectory(sample) ? sample : std::string();
}

void SetProgramHome(std::string_view option) {
  HomeInputs inputs;
  inputs.option = option;
  inputs.environment = platform::EnvironmentValue("QUILLET_HOME");
  inputs.program_dir = ProgramDir();
  inputs.sample_dir = InstalledSampleDir(inputs.program_dir);
  inputs.user_config = platform::UserConfigDirectory();
  inputs.current_dir = CurrentDir();
  UseProgramHome(ChooseHome(inputs));
}

void UseProgramHome(ProgramHome home) {
  program_home = std::move(home);
  unwritable_reported = false;
}

const ProgramHome& Home() {
  if (!program_home) SetProgramHome("");
  return *program_home;
}

std::string HomeProgramPath() { return Home().dir + FileNamePart(ProgramPath()); }

std::string HomeDescription() {
  const ProgramHome& home = Home();
  std::string text = "Home: " + home.dir;
  switch (home.source) {
    case HomeSource::kOption:
      text += " (given with --home)";
      break;
    case HomeSource::kEnvironment:
      text += " (from QUILLET_HOME)";
      break;
    case HomeSource::kUserConfig:
      text += " (the user's, as the program is installed)";
      break;
    case HomeSource::kProgramDir:
      text += " (the program's own directory)";
      break;
  }
  return text;
}

std::string MapFileName(std::string_view program_path) {
  const std::string program = program_path.empty() ? ProgramPath() : std::string(program_path);
  std::string beside = ChangeExt(program, ".map");
  if (platform::IsReadableFile(beside)) return beside;
  const std::string program_dir = DirPart(program);
  if (IsBinDir(program_dir)) {
    std::string installed = JoinDir(program_dir, kMapFromBin) + FileNamePart(beside);
    if (platform::IsReadableFile(installed)) return installed;
  }
  return beside;
}

bool HomeWriteFailed(std::string_view file_name, ResultCode code) {
  const ProgramHome& home = Home();
  if (DirPart(file_name) != home.dir) return false;
  if (std::abs(code) != kDiskFull && platform::IsWritableDirectory(home.dir)) return false;
  ReportHomeUnwritable(code);
  return true;
}

void ReportHomeUnwritable(ResultCode code) {
  if (unwritable_reported) return;
  unwritable_reported = true;
  std::string text = "Cannot write into the home " + Home().dir + " (";
  text += ResultText(code);
  text += "): the settings and logs of this run are not saved.";
  WriteOutLn(CutView(text));
}

}  // namespace quillet
