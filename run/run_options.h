// What the command line asks of the run, read once.
//
// The program's table of switches lives here: each row gives a switch's
// forms, its argument's name and its help, and the field of RunOptions it
// fills. ReadRunOptions is the one reader of the command-line module
// (run/command_line.h); everything after it takes the run's options from
// the RunOptions it returns. A new switch is one row of the table and one
// field here.
#ifndef QUILLET_RUN_RUN_OPTIONS_H_
#define QUILLET_RUN_RUN_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"

namespace quillet {

struct RunOptions {
  // The first problem of the command line, as one line naming it ("unknown
  // switch \"-o\""); empty when there is none. The other fields then hold
  // what was read before and after it.
  std::string problem;

  // The file names as given ("-" for a standard stream); empty when the
  // command line has fewer. With -o every file name is an INFILE: `inputs`
  // holds them all, in order, and `output` is empty.
  std::string input;   // INFILE, the first of `inputs`
  std::string output;  // OUTFILE
  std::vector<std::string> inputs;

  // The switches without an argument: whether each is given, in any form.
  bool dos_help = false;  // /?, /Help: the help on the console
  bool about = false;     // /A, /About
  bool std_out = false;   // /StdOut: console text to standard output
  bool debug = false;     // /Debug: the fault address after a run-time error
  bool help = false;      // -h, --help: the help on standard output
  bool version = false;   // --version
  bool quiet = false;     // -q, --quiet
  bool dry_run = false;   // --dry-run
  bool new_only = false;  // --new: of a base only what came after the last --new run

  // The switches with an argument: the argument given with the last one
  // (empty when it was given empty); none when the switch is not given.
  std::optional<std::string> home;          // --home DIR
  std::optional<std::string> jobs;          // -j, --jobs N, as written
  std::optional<std::string> report;        // --report FILE
  std::optional<std::string> fresh_output;  // -o, --output FILE: a new output
  std::optional<std::string> first;         // --first N, as written
  std::optional<std::string> last;          // --last N, as written

  bool operator==(const RunOptions&) const = default;
};

// The switches of the program, in the order of the help.
std::span<const SwitchRow> SwitchTable();

// The number that a switch's argument `given` writes in decimal digits
// (leading zeros allowed), when it lies from `least` to `most`; none for
// anything else: a sign, a blank, another character, the empty text.
std::optional<std::uint64_t> SwitchNumber(std::string_view given, std::uint64_t least,
                                          std::uint64_t most);

// Reads the program's arguments (without the program name) with the
// table of switches.
RunOptions ReadRunOptions(std::vector<std::string> arguments);

}  // namespace quillet

#endif  // QUILLET_RUN_RUN_OPTIONS_H_
