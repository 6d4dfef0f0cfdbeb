// The program's home at start-up: a home that does not exist yet is made
// on first use.
#ifndef QUILLET_RUN_HOME_SETUP_H_
#define QUILLET_RUN_HOME_SETUP_H_

#include <string_view>

#include "storage/home_seeding.h"

namespace quillet {

class Messenger;

// The form of the sample rules in a home made under a locale of `codeset`
// (platform::LocaleCodeset): UTF-8 with LF under a UTF-8 or plain ASCII
// locale (the C and POSIX locales), else as installed, code page 866 with
// CR LF.
SeedForm SeedFormOf(std::string_view codeset);

// Makes the program's home when it does not exist yet, seeded with the
// installed sample rule set in the locale's form (SeedFormOf), and says so
// in one line; a home that cannot be made is reported once
// (ReportHomeUnwritable) and the run goes on. From a home that exists, the
// temporary files of a killed run's write-back go (RemoveAbandonedFilesOnce).
void MakeHomeOnFirstUse(Messenger& messenger);

}  // namespace quillet

#endif  // QUILLET_RUN_HOME_SETUP_H_
