// The program's home: the directory of its rule files, user and skip files,
// settings, log and error files and message catalogue, and the base of the
// rule files' fallback names.
//
// The home is, in this order: the directory given with --home; the
// environment variable QUILLET_HOME; for an installed program (its
// executable lies in a bin directory beside which the installation put the
// sample rule set, ../share/quillet/) the directory "quillet" in the user's
// configuration directory ($XDG_CONFIG_HOME, by default ~/.config); else
// the executable's own directory (a portable copy anywhere, the build
// directory). On Windows the third step differs: a program whose folder
// holds neither its settings nor a rule file (".dat") keeps its home in
// the user's application data, %APPDATA%\Quillet, when that holds a rule
// file; else in its own folder, saying where it looked. An empty option or
// variable counts as not given. Paths may begin with a drive ("C:/") or
// a server ("//server/share/"); '\' separates as '/' does.
#ifndef QUILLET_STORAGE_PROGRAM_HOME_H_
#define QUILLET_STORAGE_PROGRAM_HOME_H_

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "text/short_text.h"
#include "text/shown_name.h"

namespace quillet {

enum class HomeSource {
  kOption,       // --home DIR
  kEnvironment,  // QUILLET_HOME
  kUserConfig,   // an installed program: the user's configuration directory
  kUserFolder,   // a folder without the program's files (Windows): the user's
                 // application data
  kProgramDir,   // the executable's directory
};

struct ProgramHome {
  std::string dir;  // absolute, ending with '/'
  HomeSource source = HomeSource::kProgramDir;
  // The installed sample rule set, ending with '/'; empty for a program that
  // is not installed.
  std::string sample_dir;
  // For a home in the user's configuration directory: the directory above
  // it that the program never makes ($XDG_CONFIG_HOME, $HOME), without a
  // trailing '/', and where its name came from ("HOME"); empty otherwise.
  std::string base;
  std::string base_source;
  // The user's folder (Windows) that was looked in for rules and held none,
  // so that the program's own directory is the home; empty otherwise.
  std::string looked_in;
};

// What the home is chosen from. Directories end with '/'.
struct HomeInputs {
  std::string option;       // the value of --home; empty when not given
  std::string environment;  // QUILLET_HOME; empty when not set
  std::string user_config;  // the user's configuration directory; may be empty
  std::string program_dir;  // the executable's directory
  std::string sample_dir;   // the installed sample rule set; empty: not installed
  std::string current_dir;  // a relative option or variable is taken against it
  platform::HomeConvention convention = platform::HomeConvention::kInstalledTree;
  // For kOwnFolder: whether program_dir holds the settings or a rule file,
  // and whether the user's folder (user_config's "Quillet") holds a rule
  // file.
  bool program_dir_holds_files = false;
  bool user_folder_holds_rules = false;
  // The directory user_config is or lies in, which is never made, and where
  // it came from (platform::UserConfigBase).
  std::string config_base;
  std::string config_base_source;
};

// The home that `inputs` give. An installed program whose user has no
// configuration directory keeps its home beside the executable.
ProgramHome ChooseHome(const HomeInputs& inputs);

// The installed sample rule set of the executable in `program_dir` (ending
// with '/'), ending with '/'; empty when the executable is not installed.
std::string InstalledSampleDir(std::string_view program_dir);

// Chooses the running program's home from `option` (the value of --home,
// empty when not given), the environment and where the executable lies. A
// home's base directory is never made (NeverMakeDirectory).
void SetProgramHome(std::string_view option);
// Makes `home` the running program's home (SetProgramHome's last step; a
// seam for tests). The home's failure line may be shown again.
void UseProgramHome(ProgramHome home);
// The running program's home; chosen without an option the first time it is
// asked for when SetProgramHome has not been called.
const ProgramHome& Home();
// The executable's file name in the home (for example
// /home/ann/.config/quillet/jestsift): the settings (.ini), log (.log),
// error (.err) and catalogue files are this path with its extension
// changed, and so are the rule files' fallback names.
std::string HomeProgramPath();
// "Home: DIR (why)", one line for the help and version texts, its names
// shown as `where` takes them.
std::string HomeDescription(NameShownIn where);

// The map file of the executable at `program_path` (empty: the running
// one): beside it, else in the installed library directory (../lib/quillet/
// from bin/); the name beside it when neither exists.
std::string MapFileName(std::string_view program_path = {});

// Takes a failed write (code `code`) of `file_name`. When the file lies in
// the home and the home itself cannot be written (it refuses writing, is
// missing, or its disk is full), the first such failure of the run shows one
// console line naming the home and the error text, and every later one shows
// nothing; the result is then true and the caller reports nothing itself.
// For any other failure the result is false.
bool HomeWriteFailed(std::string_view file_name, ResultCode code);
// Shows the home's one failure line now, unless it has been shown.
void ReportHomeUnwritable(ResultCode code);
// Shows, instead of that line, that the home's base directory does not
// exist: "HOME names /x, which does not exist: the run has no home; its
// settings and logs are not saved." Later failures in the home show nothing.
void ReportHomeBaseMissing();

}  // namespace quillet

#endif  // QUILLET_STORAGE_PROGRAM_HOME_H_
