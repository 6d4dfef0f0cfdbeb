// The command line: file names and switches, read with one table of the
// program's switches.
//
// The shell has already cut the command line into arguments; each argument
// is taken as it stands (names keep their letter case and may hold blanks;
// blanks around a word are dropped, and a word of blanks is an empty name).
//
// A row of the table gives a switch's forms. A form that begins with '/' is
// a DOS form: it may be written with '/' or '-' first, in any letter case,
// and followed by "=value", which is ignored ("/StdOut", "-stdout",
// "/Debug=1"). A form that begins with '-' is a Unix form, written exactly
// as it stands ("-q", "--quiet"); one that takes an argument takes it from
// the next word or after '=' ("--home DIR", "--home=DIR"), a one-letter
// form also from right behind it ("-j4").
//
// Every other word is a file name: the first is INFILE, the second OUTFILE.
// A word that begins with '/' and is no DOS form is a path ("/home/fido/
// echo.txt"); "-" names a standard stream; "--" ends the switches, so that
// every later word is a file name, also one that begins with '-'.
#ifndef QUILLET_RUN_COMMAND_LINE_H_
#define QUILLET_RUN_COMMAND_LINE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct SwitchRow {
  std::string_view forms;     // the forms, ", " between them: "-q, --quiet"
  std::string_view argument;  // the argument's name in the help ("DIR"); empty: none
  std::string_view help;      // what the switch does, for the help
};

// The file name that stands for standard input (as INFILE) or standard
// output (as OUTFILE).
inline constexpr std::string_view kStandardStreamName = "-";

// The most file names a command line may hold: INFILE and OUTFILE, or, for
// a run that names its output with a switch, any number.
inline constexpr std::size_t kInAndOutFileNames = 2;
inline constexpr std::size_t kAnyFileNames = static_cast<std::size_t>(-1);

// Stores and reads the program's arguments (without the program name) with
// `table` (the program's is SwitchTable of run/run_options.h; tests give
// their own), which must outlive the reading; more than `most_file_names`
// file names are a problem.
void SetCommandLineArguments(std::vector<std::string> arguments, std::span<const SwitchRow> table,
                             std::size_t most_file_names = kInAndOutFileNames);

// The first problem the arguments hold, as one line naming it ("unknown
// switch \"-x\""); empty when there is none. The problems: a word that
// begins with '-' and is no switch of the table, a switch without the
// argument it needs or with one it does not take, an empty file name (an
// empty variable in a script), a file name beyond the most allowed.
const std::string& CommandLineProblem();

// The arguments joined with single blanks, cut at 255 bytes.
std::string CommandLine();

// The n-th file name (1: INFILE, 2: OUTFILE); empty when there are fewer.
std::string FileParam(std::int16_t n);
// Every file name, in order.
const std::vector<std::string>& FileParams();

// Whether the switch of the row that has the form `name` is given, in any
// of its forms. `name` is compared with the DOS forms as they are written
// on the command line and with the Unix forms exactly: "/About", "/A" and
// "-about" all ask for the about switch. A name of no row of the table is
// a fault of the program, not of its user: it is named on standard error
// and the process aborts.
bool SwitchPresent(std::string_view name);

// The argument given with the switch of `name` (its last one when it is
// given twice); empty when it is not given. A name of no row aborts as
// above.
std::string SwitchArgument(std::string_view name);

// The help's table: one line for each switch of `table`, then for "--"
// and "-".
std::vector<std::string> SwitchHelpLines(std::span<const SwitchRow> table);

}  // namespace quillet

#endif  // QUILLET_RUN_COMMAND_LINE_H_
