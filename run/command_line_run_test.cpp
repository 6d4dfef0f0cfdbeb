// The command line end to end: the built jestsift run with the commands
// users type, each in a directory of its own, checking what it answers,
// which files it writes, and that it writes nothing else anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/dir_snapshot.h"
#include "testing/program_runner.h"
#include "testing/sample_files.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

const std::string kBanner = Shown(
    "\n>>>  Quillet, v1.02 dd 20000512  <<<\n"
    "{ Using Quillet engine, v1.11 dd 20000709 }\n\n");
const std::string kFiltering = Shown("\nFiltering...\n");
const std::string kEnd = Shown("\nResult=0\nWork done.\n\nNormal shutdown. Exit code: 0.\n");
// The console text of a run over kMessages without rules.
const std::string kBatchConsole = kBanner + kFiltering + kFiltering + kEnd;

const std::string kMessages = "A\r\n\f\r\nB\r\n";
// The second message's bare form-feed line is not written again.
const std::string kCleaned = "\r\nA\r\n\f\r\nB\r\n\f\r\n";

// The table of switches, and the notes after it, as both helps show them.
const std::string kSwitchTable =
    "/?, /Help          - show this help and exit\n"
    "/A, /About         - some words about author\n"
    "/StdOut            - console text to standard output (give an outfile)\n"
    "/Debug             - show the fault address after a run-time error\n"
    "-h, --help         - show this help on standard output and exit\n"
    "--version          - show the program's and the engine's versions and exit\n"
    "-q, --quiet        - show only error lines and the final message\n"
    "--home DIR         - keep rule files, settings and logs in DIR\n"
    "-j, --jobs N       - filter on N threads (default: one per core)\n"
    "-o, --output FILE  - filter every INFILE into a new FILE, put in place at last\n"
    "--report FILE      - report the removals and rules to FILE (-: standard output)\n"
    "--dry-run          - filter, show and report; write no output and no settings\n"
    "--new              - of a base only the messages after the last --new run\n"
    "--first N          - of a base or packet the messages from number N on\n"
    "--last N           - of a base or packet the messages up to number N\n"
    "--                 - end of switches: the words after it are file names\n"
    "-                  - as infile: standard input; as outfile: standard output\n"
    "\n\n"
    "You must have names.dat and filter.dat to work!\n"
    "Russian \"H\" and \"p\" are changing to English!\n"
    "Home: {dir} (the program's own directory)\n"
    "\n";

// --help: the Unix usage lines first.
const std::string kHelp =
    "Usage: jestsift [OPTION]... INFILE [OUTFILE]\n"
    "  or:  jestsift [OPTION]... -o OUTFILE INFILE...\n"
    "Clean Fidonet echomail of what is not content.\n"
    "\n" +
    kSwitchTable;

// /? and a run without arguments: the DOS program's usage line.
const std::string kDosHelp = "Run: JestSift.exe infile.ext [outfile.ext]\n" + kSwitchTable;

std::string Usage(const std::string& problem) {
  return "jestsift: " + problem + "\nTry 'jestsift --help'.\n";
}

// A run of the program: "run/" holds the program, empty rule files and the
// input files and is the working directory; HOME, XDG_CONFIG_HOME and
// TMPDIR lie in "elsewhere/", so that a file written anywhere but in the
// run's directory shows.
class CommandRun {
 public:
  CommandRun() {
    const std::string program = testing::ExecutableName("jestsift");
    const fs::path built = fs::path(testing::BinaryDir()) / program;
    fs::create_directories(Dir());
    fs::copy_file(built, Dir() + program);
    for (const char* name : {"names.dat", "filter.dat", "filter2.dat", "filter31.dat",
                             "filter32.dat", "skipdel.dat"}) {
      Put(name, "");
    }
    for (const char* name : {"in.txt", "-dash.txt", "a.txt", "b.txt", "c.txt"}) {
      Put(name, kMessages);
    }
    fs::create_directories(Dir() + "folder");
    // A home without rule files, and one whose filter.dat cannot be read.
    fs::create_directories(Dir() + "bare");
    fs::create_directories(Dir() + "broken/filter.dat");
    fs::create_hard_link(Dir() + "in.txt", Dir() + "hard.txt");
    fs::create_symlink("in.txt", Dir() + "soft.txt");
    for (const char* name : {"elsewhere/home/.config", "elsewhere/tmp"}) {
      fs::create_directories(root_.File(name));
    }
  }

  std::string Dir() const { return root_.File("run/"); }
  void Put(const std::string& name, const std::string& bytes) { root_.Write("run/" + name, bytes); }
  std::string Get(const std::string& name) const { return root_.Read("run/" + name); }
  std::map<std::string, std::string> Files() const { return testing::Snapshot(root_.path()); }

  testing::ProgramResult Run(std::vector<std::string> arguments, std::string input,
                             const std::string& output_file) const {
    testing::ProgramRun run;
    run.program = Dir() + testing::ExecutableName("jestsift");
    run.arguments = std::move(arguments);
    run.directory = Dir();
    run.input = std::move(input);
    run.output_file = output_file.empty() ? "" : Dir() + output_file;
    run.environment = {"HOME=" + root_.File("elsewhere/home"),
                       "XDG_CONFIG_HOME=" + root_.File("elsewhere/home/.config"),
                       "TMPDIR=" + root_.File("elsewhere/tmp"), "QUILLET_HOME="};
    return testing::RunProgram(run);
  }

 private:
  testing::TempDir root_;
};

// "{dir}" in `text` becomes the run's directory.
std::string InDir(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

// What a run shows on standard error: all of it, or its first line alone.
struct ErrText {
  ErrText(std::string text) : text(std::move(text)) {}  // NOLINT: a whole text reads as one
  ErrText(const char* text) : text(text) {}             // NOLINT
  std::string text;
  bool first_line_only = false;
};
ErrText FirstLine(std::string line) {
  ErrText err(std::move(line));
  err.first_line_only = true;
  return err;
}

struct CommandCase {
  CommandCase(const char* what, std::vector<std::string> arguments, int exit_code, std::string out,
              ErrText err, std::vector<std::string> written, std::string input = {},
              std::string output_file = {}, std::string out_before = {}, int out_copies = 1)
      : what(what),
        arguments(std::move(arguments)),
        exit_code(exit_code),
        out(std::move(out)),
        err(std::move(err)),
        written(std::move(written)),
        input(std::move(input)),
        output_file(std::move(output_file)),
        out_before(std::move(out_before)),
        out_copies(out_copies) {}

  const char* what;
  std::vector<std::string> arguments;
  int exit_code;
  std::string out;  // "{dir}" stands for the run's directory
  ErrText err;      // so here
  // The files that the run creates or changes, in their order by name; an
  // "out.txt" among them must hold what it held before and the cleaned
  // messages `out_copies` times.
  std::vector<std::string> written;
  std::string input;        // standard input, a pipe; empty: none
  std::string output_file;  // standard output appended to this file
  std::string out_before;   // what out.txt holds before the run; empty: none
  int out_copies;
};

TEST(CommandLineRunTest, EveryCommandAnswersAsItShouldAndWritesOnlyWhatItMust) {
  const std::vector<std::string> kBatchWrites = {"run/jestsift.ini", "run/out.txt"};
  const CommandCase cases[] = {
      {"an unknown switch before the files",
       {"-x", "cleaned.txt", "in.txt"},
       2,
       "",
       Usage("unknown switch \"-x\""),
       {}},
      {"an unknown long switch",
       {"in.txt", "--bogus"},
       2,
       "",
       Usage("unknown switch \"--bogus\""),
       {}},
      {"a switch with an argument it does not take",
       {"--quiet=yes", "in.txt"},
       2,
       "",
       Usage("switch \"--quiet\" takes no argument"),
       {}},
      {"three files, as *.txt gives them",
       {"a.txt", "b.txt", "c.txt"},
       2,
       "",
       Usage("a third file name \"c.txt\": give INFILE and at most OUTFILE, or -o OUTFILE and "
             "the INFILEs"),
       {}},
      {"no arguments: the help and the settings, and a status that says nothing was filtered",
       {},
       2,
       "",
       kBanner + Shown(kDosHelp) +
           Shown("\nResult=-2\nWork done.\n\nNormal shutdown. Exit code: 2.\n"),
       {"run/jestsift.ini"}},
      {"an empty INFILE, as an empty variable gives it",
       {""},
       2,
       "",
       Usage("an empty file name: name a file, or \"-\" for a standard stream"),
       {}},
      {"an empty OUTFILE",
       {"in.txt", ""},
       2,
       "",
       Usage("an empty file name: name a file, or \"-\" for a standard stream"),
       {}},
      {"a directory as OUTFILE",
       {"in.txt", "folder"},
       1,
       "",
       FirstLine(Shown("Error writing file \"folder\" #-5!")),
       {"run/jestsift.err", "run/jestsift.ini", "run/jestsift.log"}},
      {"a home without filter.dat and names.dat: the run filters and fails",
       {"--home", "bare", "in.txt", "out.txt"},
       1,
       "",
       FirstLine(Shown("Error reading filter file \"{dir}bare/filter.dat\" or "
                       "\"{dir}bare/jestsift.flt\" #-2!")),
       {"run/bare/jestsift.err", "run/bare/jestsift.ini", "run/bare/jestsift.log", "run/out.txt"}},
      {"a rule file that is there but cannot be read",
       {"--home", "broken", "in.txt", "out.txt"},
       1,
       "",
       FirstLine(Shown("Error reading filter file \"{dir}broken/filter.dat\" #-5!")),
       {"run/broken/jestsift.err", "run/broken/jestsift.ini", "run/broken/jestsift.log",
        "run/out.txt"}},
      {"-o replacing an existing file whole",
       {"-o", "out.txt", "in.txt"},
       0,
       "",
       kBatchConsole,
       kBatchWrites,
       "",
       "",
       "stale\r\n"},
      {"an OUTFILE appended to, as ever",
       {"in.txt", "out.txt"},
       0,
       "",
       kBatchConsole,
       kBatchWrites,
       "",
       "",
       "earlier\r\n"},
      {"-o with several inputs, filtered in order into one output",
       {"a.txt", "--output", "out.txt", "b.txt", "c.txt"},
       0,
       "",
       kBanner + kFiltering + kFiltering + kFiltering + kFiltering + kFiltering + kFiltering +
           Shown("\nResult=0\nWork done.\n\nNormal shutdown. Exit code: 0.\n"),
       kBatchWrites,
       "",
       "",
       "",
       3},
      {"-o with an input that cannot be read: the others filtered, the output put in place",
       {"-o", "out.txt", "a.txt", "missing.txt", "b.txt"},
       1,
       "",
       kBanner + kFiltering + kFiltering +
           Shown("Error reading file \"missing.txt\" #-2!\n(Файл не найден)\n"_cp866) + kFiltering +
           kFiltering + Shown("\nResult=0\nWork done.\n\nNormal shutdown. Exit code: 1.\n"),
       {"run/jestsift.err", "run/jestsift.ini", "run/jestsift.log", "run/out.txt"},
       "",
       "",
       "stale\r\n",
       2},
      {"-o - to standard output",
       {"-o", "-", "in.txt"},
       0,
       kCleaned,
       kBatchConsole,
       {"run/jestsift.ini"}},
      {"-o as the input",
       {"-o", "in.txt", "a.txt", "in.txt"},
       2,
       "",
       Usage("the output file \"in.txt\" is the input file \"in.txt\""),
       {}},
      {"-o as a rule file",
       {"-o", "filter.dat", "in.txt"},
       2,
       "",
       Usage("the output file \"filter.dat\" is a rule file of the program ({dir}filter.dat)"),
       {}},
      {"-o without a file name",
       {"-o", "", "in.txt"},
       2,
       "",
       Usage("switch \"-o\" needs a file name"),
       {}},
      {"-o without an input",
       {"-o", "out.txt"},
       2,
       "",
       Usage("switch \"-o\" needs an INFILE to filter into it"),
       {}},
      {"the input as the output",
       {"in.txt", "in.txt"},
       2,
       "",
       Usage("the output file \"in.txt\" is the input file \"in.txt\""),
       {}},
      {"the input by another path",
       {"in.txt", "./new/../in.txt"},
       2,
       "",
       Usage("the output file \"./new/../in.txt\" is the input file \"in.txt\""),
       {}},
      {"a hard link of the input",
       {"in.txt", "hard.txt"},
       2,
       "",
       Usage("the output file \"hard.txt\" is the input file \"in.txt\""),
       {}},
      {"the input through a symbolic link",
       {"soft.txt", "in.txt"},
       2,
       "",
       Usage("the output file \"in.txt\" is the input file \"soft.txt\""),
       {}},
      {"standard output appended to the input",
       {"in.txt"},
       2,
       "",
       Usage("standard output is the input file \"in.txt\""),
       {},
       "",
       "in.txt"},
      {"/StdOut appended to the input",
       {"in.txt", "out.txt", "/StdOut"},
       2,
       "",
       Usage("standard output is the input file \"in.txt\""),
       {},
       "",
       "in.txt"},
      {"the settings file, not there yet",
       {"in.txt", "jestsift.ini"},
       2,
       "",
       Usage("the output file \"jestsift.ini\" is the program's settings file "
             "({dir}jestsift.ini)"),
       {}},
      {"a rule file",
       {"in.txt", "filter.dat"},
       2,
       "",
       Usage("the output file \"filter.dat\" is a rule file of the program ({dir}filter.dat)"),
       {}},
      {"a rule file's fallback name",
       {"in.txt", "jestsift.nam"},
       2,
       "",
       Usage("the output file \"jestsift.nam\" is a rule file of the program ({dir}jestsift.nam)"),
       {}},
      {"the log file",
       {"in.txt", "jestsift.log"},
       2,
       "",
       Usage("the output file \"jestsift.log\" is the program's log file ({dir}jestsift.log)"),
       {}},
      {"/StdOut with the messages on standard output",
       {"in.txt", "/StdOut"},
       2,
       "",
       Usage("/StdOut sends the console text to standard output, where the messages go: give an "
             "outfile"),
       {}},
      {"/StdOut with - as the output",
       {"in.txt", "-", "-stdout"},
       2,
       "",
       Usage("/StdOut sends the console text to standard output, where the messages go: give an "
             "outfile"),
       {}},
      {"--help", {"--help"}, 0, kHelp, "", {}},
      {"-h among file names", {"in.txt", "out.txt", "-h"}, 0, kHelp, "", {}},
      {"--version",
       {"--version"},
       0,
       "jestsift (Quillet) 1.02, 20000512\nQuillet engine 1.11, 20000709\n"
       "Home: {dir} (the program's own directory)\n",
       "",
       {}},
      {"--version with --home, which it names but does not make",
       {"--home", "{dir}rules", "--version"},
       0,
       "jestsift (Quillet) 1.02, 20000512\nQuillet engine 1.11, 20000709\n"
       "Home: {dir}rules/ (given with --home)\n",
       "",
       {}},
      {"--home without a directory",
       {"--home=", "in.txt"},
       2,
       "",
       Usage("switch \"--home\" needs a directory"),
       {}},
      {"the settings file of the home given with --home",
       {"--home", "rules", "in.txt", "rules/jestsift.ini"},
       2,
       "",
       Usage("the output file \"rules/jestsift.ini\" is the program's settings file "
             "({dir}rules/jestsift.ini)"),
       {}},
      {"a usage problem before --help",
       {"--help", "-x"},
       2,
       "",
       Usage("unknown switch \"-x\""),
       {}},
      {"a file", {"in.txt", "out.txt"}, 0, "", kBatchConsole, kBatchWrites},
      {"a file by its absolute path",
       {"{dir}in.txt", "out.txt"},
       0,
       "",
       kBatchConsole,
       kBatchWrites},
      {"a file into standard output", {"in.txt"}, 0, kCleaned, kBatchConsole, {"run/jestsift.ini"}},
      {"a file into - ", {"in.txt", "-"}, 0, kCleaned, kBatchConsole, {"run/jestsift.ini"}},
      {"- from a pipe", {"-", "out.txt"}, 0, "", kBatchConsole, kBatchWrites, kMessages},
      {"-- before a name that begins with -",
       {"--", "-dash.txt", "out.txt"},
       0,
       "",
       kBatchConsole,
       kBatchWrites},
      {"a name that begins with - without --",
       {"-dash.txt", "out.txt"},
       2,
       "",
       Usage("unknown switch \"-dash.txt\""),
       {}},
      {"/StdOut with an output file",
       {"in.txt", "out.txt", "/StdOut"},
       0,
       kBatchConsole,
       "",
       kBatchWrites},
      {"four filter threads",
       {"in.txt", "out.txt", "--jobs", "4"},
       0,
       "",
       kBatchConsole,
       kBatchWrites},
      {"one filter thread, into standard output",
       {"-j1", "in.txt"},
       0,
       kCleaned,
       kBatchConsole,
       {"run/jestsift.ini"}},
      {"--jobs of no use",
       {"in.txt", "out.txt", "--jobs=0"},
       2,
       "",
       Usage("switch \"--jobs\" needs a number of threads from 1 to 256"),
       {}},
      {"--jobs beyond the most",
       {"in.txt", "out.txt", "-j", "257"},
       2,
       "",
       Usage("switch \"--jobs\" needs a number of threads from 1 to 256"),
       {}},
      {"--jobs without its number",
       {"in.txt", "out.txt", "--jobs"},
       2,
       "",
       Usage("switch \"--jobs\" needs its argument N"),
       {}},
      {"--quiet: not a word on success, as cron wants it",
       {"in.txt", "out.txt", "--quiet"},
       0,
       "",
       "",
       kBatchWrites},
      {"--quiet with a failure: the error lines and the final message",
       {"-q", "missing.txt", "out.txt"},
       1,
       "",
       Shown("Error reading file \"missing.txt\" #-2!\n(Файл не найден)\n\n"
             "Normal shutdown. Exit code: 1.\n"_cp866),
       {"run/jestsift.err", "run/jestsift.ini", "run/jestsift.log"}},
      {"--report without a file name",
       {"--report=", "in.txt"},
       2,
       "",
       Usage("switch \"--report\" needs a file name"),
       {}},
      {"--report into standard output, where the messages go",
       {"--report", "-", "in.txt"},
       2,
       "",
       Usage("the report goes to standard output, where the messages go: give an outfile"),
       {}},
      {"--report into standard output, where /StdOut sends the console text",
       {"--report", "-", "in.txt", "out.txt", "/StdOut"},
       2,
       "",
       Usage("the report goes to standard output, where /StdOut sends the console text"),
       {}},
      {"the report as the input",
       {"--report", "hard.txt", "in.txt", "out.txt"},
       2,
       "",
       Usage("the report file \"hard.txt\" is the input file \"in.txt\""),
       {}},
      {"the report as the output, not there yet",
       {"in.txt", "out.txt", "--report=./out.txt"},
       2,
       "",
       Usage("the report file \"./out.txt\" is the output file \"out.txt\""),
       {}},
      {"the report as standard output, where the messages go",
       {"--report", "a.txt", "in.txt"},
       2,
       "",
       Usage("the report file \"a.txt\" is standard output"),
       {},
       "",
       "a.txt"},
      {"the report as standard output, where /StdOut sends the console text",
       {"--report", "a.txt", "in.txt", "out.txt", "/StdOut"},
       2,
       "",
       Usage("the report file \"a.txt\" is standard output"),
       {},
       "",
       "a.txt"},
      {"the report as the settings file",
       {"--report", "jestsift.ini", "in.txt", "out.txt"},
       2,
       "",
       Usage("the report file \"jestsift.ini\" is the program's settings file "
             "({dir}jestsift.ini)"),
       {}},
      {"the report as a directory",
       {"--report", ".", "in.txt", "out.txt"},
       2,
       "",
       Usage("the report file \".\" is no regular file"),
       {}},
      {"a report, in a directory made for it",
       {"--report", "new/r.txt", "in.txt", "out.txt"},
       0,
       "",
       kBatchConsole,
       {"run/jestsift.ini", "run/new", "run/new/r.txt", "run/out.txt"}},
      {"a dry run", {"--dry-run", "in.txt", "out.txt"}, 0, "", kBatchConsole, {}},
      {"a dry run into standard output", {"in.txt", "--dry-run"}, 0, "", kBatchConsole, {}},
      {"a dry run with a report from a pipe",
       {"--dry-run", "--report", "r.txt", "-", "out.txt"},
       0,
       "",
       kBatchConsole,
       {"run/r.txt"},
       kMessages},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    CommandRun run;
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(InDir(argument, run.Dir()));
    if (!c.out_before.empty()) run.Put("out.txt", c.out_before);
    const auto before = run.Files();
    const auto result = run.Run(arguments, c.input, c.output_file);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, InDir(c.out, run.Dir()));
    const std::string err = InDir(c.err.text, run.Dir());
    if (c.err.first_line_only) {
      // The first line after the banner.
      ASSERT_TRUE(result.err.starts_with(kBanner)) << result.err;
      const std::vector<std::string> lines =
          testing::ConsoleLines(result.err.substr(kBanner.size()));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front(), err);
    } else {
      EXPECT_EQ(result.err, err);
    }

    const auto after = run.Files();
    EXPECT_EQ(testing::Changes(before, after), c.written);
    if (after.contains("run/out.txt") && !c.written.empty()) {
      // A fresh output replaces what was there; an OUTFILE is appended to.
      const bool fresh =
          std::find(c.arguments.begin(), c.arguments.end(), "-o") != c.arguments.end() ||
          std::find(c.arguments.begin(), c.arguments.end(), "--output") != c.arguments.end();
      std::string cleaned = fresh ? "" : c.out_before;
      for (int copy = 0; copy < c.out_copies; ++copy) cleaned += kCleaned;
      EXPECT_EQ(run.Get("out.txt"), cleaned);
    }
  }
}

class StandardStreamRunTest : public ProgramTest {};

TEST_F(StandardStreamRunTest, AFileThroughAPipeGivesWhatTheFileGives) {
  testing::CopySampleRules(dir_.path());
  const std::string messages = testing::ReadSample("messages.txt");
  ASSERT_FALSE(messages.empty());
  Put("in.txt", messages);

  const auto file = Run({"in.txt", "out.txt"});
  ASSERT_EQ(file.exit_code, 0) << file.err;
  ASSERT_NE(file.err.find("Deleted ("), std::string::npos) << file.err;
  const auto pipe = Run({"-", "-"}, messages);
  EXPECT_EQ(pipe.exit_code, 0);
  EXPECT_EQ(pipe.out, Get("out.txt"));
  EXPECT_EQ(pipe.err, file.err);
}

TEST_F(StandardStreamRunTest, QuietRunsShowOnlyErrorLinesAndTheFinalMessage) {
  // No rule files: each line-rule and names file is reported, and the run
  // goes on removing blank lines, which it does not show; it fails.
  Put("in.txt", Lines({"text", "", "", "more"}));
  const std::string not_found = "(" + std::string("Файл не найден"_cp866) + ")\n";
  std::string rules_missing;
  for (const auto& [kind, file, ext] :
       {std::tuple{"filter", "filter.dat", "flt"}, std::tuple{"filter", "filter2.dat", "fl2"},
        std::tuple{"filter", "filter31.dat", "f31"}, std::tuple{"filter", "filter32.dat", "f32"},
        std::tuple{"names", "names.dat", "nam"}}) {
    rules_missing += std::string("Error reading ") + kind + " file \"" + File(file) + "\" or \"" +
                     File(std::string("jestsift.") + ext) + "\" #-2!\n" + not_found;
  }
  const auto quiet = Run({"-q", "in.txt", "out.txt"});
  EXPECT_EQ(quiet.exit_code, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, Shown(rules_missing + "\nNormal shutdown. Exit code: 1.\n"));
  EXPECT_EQ(Get("out.txt"), Lines({"", "text", "", "more", "\f"}));
  // The log files take the records as ever.
  for (const char* log : {"jestsift.log", "jestsift.err"}) {
    EXPECT_EQ(testing::ConsoleLines(Get(log)).size(), 10u) << log;
  }

  const auto failed = Run({"--quiet", "missing.txt", "out2.txt"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.err, Shown(rules_missing + "Error reading file \"missing.txt\" #-2!\n" +
                              not_found + "\nNormal shutdown. Exit code: 1.\n"));
}

// Error lines name standard output as such, not as a file of an empty
// name.
TEST_F(StandardStreamRunTest, ErrorLinesNameStandardOutput) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  Put("in.txt", Lines({"text"}));
  testing::ProgramRun run = RunOf({"in.txt"});
  run.output_file = "/dev/full";
  run.environment.emplace_back("QUILLET_HOME=");
  const auto full = testing::RunProgram(run);
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_NE(full.err.find(Shown("Error writing standard output #-101!\n")), std::string::npos)
      << full.err;
}

TEST_F(StandardStreamRunTest, AnAnswerThatCannotBeWrittenEndsWithExitCodeOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  testing::ProgramRun run;
  run.program = File(testing::ExecutableName("jestsift"));
  run.directory = dir_.path();
  run.output_file = "/dev/full";
  for (const char* answer : {"--help", "--version"}) {
    run.arguments = {answer};
    const auto result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, 1) << answer;
    EXPECT_EQ(result.err, "jestsift: standard output cannot be written\n") << answer;
  }
}

}  // namespace
}  // namespace quillet
