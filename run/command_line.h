// The command line: file names and switches.
//
// The shell has already cut the command line into arguments; each argument
// is taken as it stands (names keep their letter case and may hold blanks).
// A word that begins with '/' or '-' is a switch; the others are file names,
// the first the input file, the second the output file.
#ifndef QUILLET_RUN_COMMAND_LINE_H_
#define QUILLET_RUN_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Stores the program's arguments (without the program name).
void SetCommandLineArguments(std::vector<std::string> arguments);

// The arguments joined with single blanks, cut at 255 bytes.
std::string CommandLine();

// The n-th argument that, trimmed of blanks, is not empty and does not begin
// with '/' or '-'; empty when there are fewer.
std::string FileParam(std::int16_t n);

// Whether the switch `name` (such as "/Debug") is given: compared without
// regard to letter case, '/' and '-' interchangeable, a value after '='
// allowed ("/Debug=1").
bool SwitchPresent(std::string_view name);

}  // namespace quillet

#endif  // QUILLET_RUN_COMMAND_LINE_H_
