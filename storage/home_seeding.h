// Making a home that does not exist yet, with a copy of the installed
// sample rule set in it.
#ifndef QUILLET_STORAGE_HOME_SEEDING_H_
#define QUILLET_STORAGE_HOME_SEEDING_H_

#include <cstdint>
#include <string>

#include "storage/program_home.h"
#include "text/short_text.h"

namespace quillet {

enum class HomeMade {
  kExisted,  // the home was there already; nothing was done
  kMade,     // the home was made, with the sample rule files in it
  kFailed,   // the home could not be made; it still does not exist
  kNoBase,   // the directory the home would lie in ($HOME, $XDG_CONFIG_HOME)
             // does not exist, and a program never makes it
};

struct HomeMaking {
  HomeMade outcome = HomeMade::kExisted;
  std::int32_t files_copied = 0;
  // When the making failed: the code and the file or directory it failed on.
  ResultCode code = 0;
  std::string failed_name;
};

// How the sample rule files are copied: as installed (code page 866 with CR
// LF), or as UTF-8 with LF, as the text tools of a UTF-8 locale write a
// line that the user adds (`echo 'Чмоки' >> filter.dat`).
enum class SeedForm { kAsInstalled, kUtf8Lf };

// Makes `home.dir` (and its missing parents) when it does not exist, with a
// copy of every ".dat" file of `home.sample_dir` in it (none when the
// program is not installed), in `form`: a file of code page 866 made UTF-8,
// each line ending in LF; one that is UTF-8 already keeps its characters.
// The home appears whole or not at all: it is filled under a temporary name
// beside it and then renamed into place, so that a failure (a full disk)
// leaves nothing and the next run tries again, and of two first runs at
// once one makes the home and the other uses it. A made home can be read
// and written by its user only. Of a home in the user's configuration
// directory, only "quillet" (and ".config" in an existing $HOME) is ever
// made: never the base (ProgramHome::base).
HomeMaking MakeHome(const ProgramHome& home, SeedForm form = SeedForm::kAsInstalled);

}  // namespace quillet

#endif  // QUILLET_STORAGE_HOME_SEEDING_H_
