// Runs a program as a child process for end-to-end tests: arguments, a
// working directory, standard input from a file or nothing, standard output
// and standard error captured.
#ifndef QUILLET_TESTING_PROGRAM_RUNNER_H_
#define QUILLET_TESTING_PROGRAM_RUNNER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/charset.h"

namespace quillet::testing {

struct ProgramResult {
  int exit_code = -1;   // -1 when the program did not end normally
  int term_signal = 0;  // the signal that ended it, or 0
  std::string out;      // standard output
  std::string err;      // standard error
};

struct ProgramRun {
  std::string program;                   // path of the executable
  std::vector<std::string> arguments;    // without the program name
  std::string directory;                 // working directory; empty: current
  std::string input;                     // standard input bytes (then closed)
  std::vector<std::string> environment;  // extra NAME=value entries (LC_ALL is
                                         // C unless one of them sets it)
  // When set, standard output is this file, opened for appending (created
  // when missing), as `>> file` opens it; otherwise it is captured.
  std::string output_file;
  // Standard streams (0, 1, 2) closed in the child, as `2>&-` closes them.
  std::vector<int> closed_streams;
  // A limit on the size of every file the child writes (0: none), so that a
  // disk that fills up can be shown; SIGXFSZ keeps its default.
  std::uint64_t file_size_limit = 0;
  // A limit on the child's address space (RLIMIT_AS; 0: none).
  std::uint64_t address_space_limit = 0;
  // The user and group the child runs as (POSIX, started by root), so that
  // a second user of a shared directory can be shown; -1: the test's own.
  int user_id = -1;
  int group_id = -1;
  // A cgroup directory the child joins before it starts (empty: none).
  std::string cgroup;
  // When not 0, the reading end of captured standard output is closed once
  // this many bytes have come, as `| head -c N` does.
  std::size_t output_read_limit = 0;
};

ProgramResult RunProgram(const ProgramRun& run);

// Starts every run at once and waits for all of them: several instances at
// work on the same files. Standard input is empty.
std::vector<ProgramResult> RunProgramsAtOnce(const std::vector<ProgramRun>& runs);

// Starts `run` as a child process with no controlling terminal, its standard
// input, output and error on the three descriptors (which should be
// close-on-exec, so that the child holds no other copy), and the interrupt,
// end and broken-pipe signals at their defaults, as a shell starts a job.
// Returns the child's process id.
int StartChild(const ProgramRun& run, int input_fd, int output_fd, int error_fd);

// `name` as the host names an executable file: "name.exe" on Windows.
std::string ExecutableName(std::string_view name);

// The charset of the console text that a child run in the tests' C locale
// writes into a pipe or a file: UTF-8 on POSIX; on Windows that of the
// console's code page (UTF-8 or code page 866), which LC_ALL does not
// change.
Charset ChildConsoleCharset();

// The build directory the tests run from ($QUILLET_BINARY_DIR, or the
// directory of the test binary).
std::string BinaryDir();
// The source directory ($QUILLET_SOURCE_DIR).
std::string SourceDir();

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_PROGRAM_RUNNER_H_
