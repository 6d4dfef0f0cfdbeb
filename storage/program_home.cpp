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
#include "storage/file_operations.h"
#include "storage/path_names.h"
#include "text/shown_name.h"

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

// How paths are written: on the POSIX hosts '/' is the one separator and
// the one root, and '\' and ':' are ordinary characters of a name; on a
// host whose programs keep their files beside themselves (Windows) '\'
// separates too, and a drive or a server's share begins a path.
struct PathRules {
  bool windows = false;
  [[nodiscard]] bool IsSeparator(char c) const { return c == '/' || (windows && c == '\\'); }
};

PathRules RulesOf(platform::HomeConvention convention) {
  return {convention == platform::HomeConvention::kOwnFolder};
}

// The root that `path` begins with, as the program writes it: "/" for the
// root; with Windows rules also "//" for a server's share (\\server\share)
// and "X:/" for a drive (X:\, X:/ or X: alone); empty for a relative path.
// `length` is how much of `path` it takes.
std::string RootOf(std::string_view path, PathRules rules, std::size_t& length) {
  length = 0;
  if (rules.windows && path.size() >= 2 && rules.IsSeparator(path[0]) &&
      rules.IsSeparator(path[1])) {
    length = 2;
    return "//";
  }
  if (!path.empty() && rules.IsSeparator(path[0])) {
    length = 1;
    return "/";
  }
  const bool letter =
      !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (rules.windows && letter && path.size() >= 2 && path[1] == ':' &&
      (path.size() == 2 || rules.IsSeparator(path[2]))) {
    length = path.size() == 2 ? 2 : 3;
    return std::string(path.substr(0, 2)) + "/";
  }
  return {};
}

// `relative` taken against `dir` (which ends with a separator), "." and ".."
// resolved; a `relative` with a root of its own stands for itself. The
// result ends with '/'.
std::string JoinDir(std::string_view dir, std::string_view relative, PathRules rules) {
  std::size_t length = 0;
  std::string root = RootOf(relative, rules, length);
  std::vector<std::string_view> parts;
  const auto take = [&parts, rules](std::string_view path) {
    while (!path.empty()) {
      std::size_t end = 0;
      while (end < path.size() && !rules.IsSeparator(path[end])) ++end;
      const std::string_view part = path.substr(0, end);
      path.remove_prefix(end < path.size() ? end + 1 : end);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
  };
  if (root.empty()) {
    root = RootOf(dir, rules, length);
    if (root.empty()) root = "/";
    take(dir.substr(length));
    take(relative);
  } else {
    take(relative.substr(length));
  }
  std::string joined = root;
  for (const std::string_view part : parts) {
    joined += part;
    joined += '/';
  }
  return joined;
}

// The host's own rules, for paths the program makes from its own location.
std::string JoinDir(std::string_view dir, std::string_view relative) {
  return JoinDir(dir, relative, RulesOf(platform::HostHomeConvention()));
}

// A directory given by the user: absolute as it stands, relative against
// the current directory; ending with '/'.
std::string GivenDir(std::string_view given, std::string_view current_dir, PathRules rules) {
  return JoinDir(current_dir, given, rules);
}

// Whether the directory `dir` holds a rule file (".dat").
bool HoldsRuleFiles(std::string_view dir) {
  std::vector<std::string> files;
  if (platform::ListDirectoryFiles(dir, files) != 0) return false;
  for (const std::string& file : files) {
    std::string ext = ExtPart(file);
    for (char& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (ext == ".dat") return true;
  }
  return false;
}

// Whether the directory `dir` holds the settings of the program at
// `program_path` or a rule file.
bool HoldsOwnFiles(std::string_view dir, std::string_view program_path) {
  return platform::IsReadableFile(ChangeExt(program_path, ".ini")) || HoldsRuleFiles(dir);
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
  const PathRules rules = RulesOf(inputs.convention);
  if (!inputs.option.empty()) {
    home.dir = GivenDir(inputs.option, inputs.current_dir, rules);
    home.source = HomeSource::kOption;
  } else if (!inputs.environment.empty()) {
    home.dir = GivenDir(inputs.environment, inputs.current_dir, rules);
    home.source = HomeSource::kEnvironment;
  } else if (inputs.convention == platform::HomeConvention::kInstalledTree &&
             !inputs.sample_dir.empty() && !inputs.user_config.empty()) {
    home.dir = JoinDir(AddBackslash(inputs.user_config), "quillet", rules);
    home.source = HomeSource::kUserConfig;
    home.base = inputs.config_base;
    home.base_source = inputs.config_base_source;
  } else if (inputs.convention == platform::HomeConvention::kOwnFolder &&
             !inputs.program_dir_holds_files && !inputs.user_config.empty()) {
    const std::string user_folder = JoinDir(AddBackslash(inputs.user_config), "Quillet", rules);
    if (inputs.user_folder_holds_rules) {
      home.dir = user_folder;
      home.source = HomeSource::kUserFolder;
      home.base = inputs.config_base;
      home.base_source = inputs.config_base_source;
    } else {
      // A lone copy of the program: its rules go beside it, where the user
      // put it, rather than into an empty folder the user never sees.
      home.dir = inputs.program_dir;
      home.source = HomeSource::kProgramDir;
      home.looked_in = user_folder;
    }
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
  inputs.config_base = platform::UserConfigBase(inputs.config_base_source);
  inputs.current_dir = CurrentDir();
  inputs.convention = platform::HostHomeConvention();
  if (inputs.convention == platform::HomeConvention::kOwnFolder) {
    inputs.program_dir_holds_files = HoldsOwnFiles(inputs.program_dir, ProgramPath());
    inputs.user_folder_holds_rules =
        !inputs.user_config.empty() &&
        HoldsRuleFiles(JoinDir(AddBackslash(inputs.user_config), "Quillet"));
  }
  UseProgramHome(ChooseHome(inputs));
}

void UseProgramHome(ProgramHome home) {
  program_home = std::move(home);
  unwritable_reported = false;
  if (!program_home->base.empty()) NeverMakeDirectory(program_home->base);
}

const ProgramHome& Home() {
  if (!program_home) SetProgramHome("");
  return *program_home;
}

std::string HomeProgramPath() { return Home().dir + FileNamePart(ProgramPath()); }

std::string HomeDescription(NameShownIn where) {
  const ProgramHome& home = Home();
  std::string text = "Home: " + ShownFileName(home.dir, where);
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
    case HomeSource::kUserFolder:
      text += " (the user's, as the program's folder holds no settings or rules)";
      break;
    case HomeSource::kProgramDir:
      text += home.looked_in.empty() ? " (the program's own directory)"
                                     : " (the program's own directory, as neither it nor " +
                                           ShownFileName(home.looked_in, where) + " holds rules)";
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

void ReportHomeBaseMissing() {
  if (unwritable_reported) return;
  unwritable_reported = true;
  const ProgramHome& home = Home();
  WriteOutLn(CutView(home.base_source + " names " + ShownFileName(home.base) +
                     ", which does not exist: the run has no home; its settings and logs are "
                     "not saved."));
}

void ReportHomeUnwritable(ResultCode code) {
  if (unwritable_reported) return;
  unwritable_reported = true;
  std::string text = "Cannot write into the home " + ShownFileName(Home().dir) + " (";
  text += ResultText(code);
  text += "): the settings and logs of this run are not saved.";
  WriteOutLn(CutView(text));
}

}  // namespace quillet
