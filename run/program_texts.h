// The program's identity and its fixed texts: banner, help and about.
#ifndef QUILLET_RUN_PROGRAM_TEXTS_H_
#define QUILLET_RUN_PROGRAM_TEXTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "run/program_version.h"

namespace quillet {

class Messenger;

inline constexpr std::string_view kProgramName = "Quillet";
inline constexpr std::string_view kProgramDate = "20000512";

struct ProgramIdentity {
  std::string name;     // at most 36 bytes
  std::string version;  // at most 12 bytes
  std::string date;     // at most 12 bytes
};

// Stores the three texts, each cut to its maximum length.
void SetProgramIdentity(std::string_view name, std::string_view version, std::string_view date);
const ProgramIdentity& Identity();

// Each writes its lines through the messenger's WriteLn (not logged) in its
// colours and leaves light grey in force.
void ShowBanner(Messenger& messenger);
void ShowHelp(Messenger& messenger);
void ShowAbout(Messenger& messenger);

// The help's lines: the usage lines, the table of every switch, the notes,
// the home of the run. The help of /? (and of a run without arguments)
// keeps the DOS program's usage line; -h and --help begin with the Unix
// usage lines.
enum class HelpForm { kDos, kUnix };
std::vector<std::string> HelpLines(HelpForm form);
// The lines of --version: the program's name, version and date, the
// engine's, and the home of the run.
std::vector<std::string> VersionLines();

}  // namespace quillet

#endif  // QUILLET_RUN_PROGRAM_TEXTS_H_
