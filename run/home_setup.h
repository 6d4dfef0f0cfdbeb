// The program's home at start-up: a home that does not exist yet is made
// on first use.
#ifndef QUILLET_RUN_HOME_SETUP_H_
#define QUILLET_RUN_HOME_SETUP_H_

namespace quillet {

class Messenger;

// Makes the program's home when it does not exist yet, seeded with the
// installed sample rule set, and says so in one line; a home that cannot be
// made is reported once (ReportHomeUnwritable) and the run goes on. From a
// home that exists, the temporary files of a killed run's write-back go
// (RemoveAbandonedFilesOnce).
void MakeHomeOnFirstUse(Messenger& messenger);

}  // namespace quillet

#endif  // QUILLET_RUN_HOME_SETUP_H_
