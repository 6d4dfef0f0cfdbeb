// The program's own files, and the check that keeps a run's output off them
// and off its input.
#ifndef QUILLET_RUN_OWN_FILES_H_
#define QUILLET_RUN_OWN_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct InputForm;

struct OwnFile {
  std::string name;
  std::string_view role;  // "the program's settings file"
};

// The files the program itself reads or writes, by the names its modules
// use: the executable and its map file, the settings file and its backup,
// the log file and the error log, the --new state file and its lock file,
// and every rule file under both names it may have (in its directory, and
// the executable's name with its fallback extension).
std::vector<OwnFile> ProgramOwnFiles();

// What is wrong with appending the run's output to `output_name` ("-":
// standard output) while reading `input_name` ("-": standard input): the
// output is the input, or one of the program's own files, however either is
// named (other paths, hard or symbolic links; a standard stream counts as
// the regular file it is open on). One line naming the problem; empty when
// there is none.
std::string OutputProblem(std::string_view input_name, std::string_view output_name);

// What is wrong with writing the removal report to `report_name` in a run
// from `input_name` to `output_name` (both as above) whose console text
// goes to standard output when `console_on_output`: the report is the
// input, the output, standard output when the console text goes there, or
// one of the program's own files, or it is something that is no regular
// file (a directory, a device). One line; empty when there is none.
std::string ReportProblem(std::string_view input_name, std::string_view output_name,
                          std::string_view report_name, bool console_on_output);

// What is wrong with writing `name` (the output or the report, which
// `what` names: "the output file") while the base of `form` is read: it is
// one of a JAM base's files, or it lies in a *.MSG folder, however either
// is named; a base is never written into. One line; empty when there is
// none (and for a text file or a packet, which OutputProblem and
// ReportProblem check as the input).
std::string BaseFileProblem(const InputForm& form, std::string_view name, std::string_view what);

// What is wrong with writing the removal report to standard output ("--report
// -") in a run to `output_name` ("-": standard output), a dry run or not,
// whose console text goes to standard output when `console_on_output`: the
// messages or the console text go there too. Empty when nothing is.
std::string ReportOnOutputProblem(std::string_view output_name, bool dry_run,
                                  bool console_on_output);

}  // namespace quillet

#endif  // QUILLET_RUN_OWN_FILES_H_
