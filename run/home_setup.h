// The program's home at start-up: the --home option taken from the
// arguments, and a home that does not exist yet made on first use.
#ifndef QUILLET_RUN_HOME_SETUP_H_
#define QUILLET_RUN_HOME_SETUP_H_

#include <string>
#include <vector>

namespace quillet {

class Messenger;

// Takes "--home DIR" or "--home=DIR" out of `arguments`; the value of the
// last one, empty when there is none.
std::string TakeHomeOption(std::vector<std::string>& arguments);

// Makes the program's home when it does not exist yet, seeded with the
// installed sample rule set, and says so in one line; a home that cannot be
// made is reported once (ReportHomeUnwritable) and the run goes on.
void MakeHomeOnFirstUse(Messenger& messenger);

}  // namespace quillet

#endif  // QUILLET_RUN_HOME_SETUP_H_
