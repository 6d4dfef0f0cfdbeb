// The program's arguments as the program holds them.
#ifndef QUILLET_PLATFORM_PROGRAM_ARGUMENTS_H_
#define QUILLET_PLATFORM_PROGRAM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace quillet::platform {

// The arguments after the program's name. On POSIX they are the bytes of
// `argv`; on Windows they are read from the wide command line, in UTF-8, so
// that a file name holds every character the user typed whatever the code
// page (`argv` there has them in the ANSI code page, with '?' for the rest).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_PROGRAM_ARGUMENTS_H_
