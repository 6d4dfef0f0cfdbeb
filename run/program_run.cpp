// The program's spine. The command line is read first: a usage problem,
// --help and --version end the program before any module starts, so that
// they read and write nothing else. Start-up then runs the modules' start
// steps in their fixed order; the banner follows; the dispatch shows the
// help, the about text or runs the batch; the end steps save the settings,
// release the engine and show the result; the process then ends through the
// termination sequence (log files, cached files such as the settings file,
// the final message).
#include "run/program_run.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_start.h"
#include "console/log_files.h"
#include "console/messenger.h"
#include "console/quiet_console.h"
#include "console_seam/console_device.h"
#include "ending/ctrl_break.h"
#include "ending/error_report.h"
#include "ending/exit_registry.h"
#include "ending/map_lookup.h"
#include "ending/termination.h"
#include "engine/filter_engine.h"
#include "platform/standard_streams.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "run/home_setup.h"
#include "run/own_files.h"
#include "run/program_texts.h"
#include "run/run_report.h"
#include "run/settings.h"
#include "storage/file_cache.h"
#include "storage/open_files.h"
#include "storage/program_home.h"
#include "text/number_text.h"

namespace quillet {
namespace {

constexpr int kUsageExitCode = 2;
constexpr int kOutputFailedExitCode = 1;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The most filter threads a run may ask for.
constexpr std::size_t kMostJobs = 256;

// The number --jobs gives; 0 when it gives none that can be used.
std::size_t JobsGiven() {
  const std::string given = SwitchArgument("--jobs");
  if (given.empty() || given.size() > 4 ||
      given.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  const auto jobs = static_cast<std::size_t>(std::stoul(given));
  return jobs <= kMostJobs ? jobs : 0;
}

// The message number that --first or --last gives; false when it gives
// none (a number from 1 to 4294967295).
bool MessageNumberGiven(std::string_view name, std::uint32_t& number) {
  const std::string given = SwitchArgument(name);
  if (given.empty() || given.size() > 10 ||
      given.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const unsigned long long value = std::stoull(given);
  if (value == 0 || value > 0xffffffffULL) return false;
  number = static_cast<std::uint32_t>(value);
  return true;
}

// A usage problem ends the program before any module has started: nothing
// is read or written but these two lines.
[[noreturn]] void UsageError(std::string_view problem) {
  (void)platform::WriteStandard(platform::StandardStream::kError,
                                "jestsift: " + std::string(problem) + "\nTry 'jestsift --help'.\n");
  Halt(kUsageExitCode);
}

// The answer to --help or --version, on standard output and nowhere else.
[[noreturn]] void Answer(const std::vector<std::string>& lines) {
  if (!platform::WriteStandard(platform::StandardStream::kOutput, Joined(lines))) {
    (void)platform::WriteStandard(platform::StandardStream::kError,
                                  "jestsift: standard output cannot be written\n");
    Halt(kOutputFailedExitCode);
  }
  Halt(0);
}

// What stands in the way of a batch from `input_name` to `output_name`
// ("-" for a standard stream); empty when nothing does.
std::string BatchProblem(std::string_view input_name, std::string_view output_name) {
  if (output_name == kStandardStreamName && SwitchPresent("/StdOut")) {
    return "/StdOut sends the console text to standard output, where the messages go: give an "
           "outfile";
  }
  if (input_name == kStandardStreamName && platform::IsTerminal(platform::StandardStream::kInput)) {
    return "standard input is a terminal: pipe the messages in or give an infile";
  }
  std::string problem = OutputProblem(input_name, output_name);
  // With /StdOut the console text is output as well.
  if (problem.empty() && SwitchPresent("/StdOut")) {
    problem = OutputProblem(input_name, kStandardStreamName);
  }
  return problem;
}

// Reads the command line. A usage problem, --help and --version end the
// program here, before anything else happens.
void ReadCommandLine(std::vector<std::string> arguments) {
  SetCommandLineArguments(std::move(arguments));
  if (!CommandLineProblem().empty()) UsageError(CommandLineProblem());
  if (SwitchPresent("--home") && SwitchArgument("--home").empty()) {
    UsageError("switch \"--home\" needs a directory");
  }
  SetProgramHome(SwitchArgument("--home"));
  if (SwitchPresent("--jobs") && JobsGiven() == 0) {
    UsageError("switch \"--jobs\" needs a number of threads from 1 to " +
               std::to_string(kMostJobs));
  }
  for (const std::string_view name : {"--first", "--last"}) {
    std::uint32_t number = 0;
    if (SwitchPresent(name) && !MessageNumberGiven(name, number)) {
      UsageError("switch \"" + std::string(name) +
                 "\" needs a message number from 1 to 4294967295");
    }
  }
  if (SwitchPresent("--help")) Answer(HelpLines());
  if (SwitchPresent("--version")) {
    SetProgramIdentity(kProgramName, kProgramVersion, kProgramDate);
    Answer(VersionLines());
  }
  if (SwitchPresent("--report") &&
      (SwitchArgument("--report").empty() || SwitchArgument("--report") == kStandardStreamName)) {
    UsageError("switch \"--report\" needs a file name");
  }
  const bool batch = !FileParam(1).empty() && !SwitchPresent("/Help") && !SwitchPresent("/About");
  if (!batch) return;
  const std::string output = FileParam(2).empty() ? std::string(kStandardStreamName) : FileParam(2);
  std::string problem = BatchProblem(FileParam(1), output);
  if (problem.empty() && SwitchPresent("--report")) {
    problem =
        ReportProblem(FileParam(1), output, SwitchArgument("--report"), SwitchPresent("/StdOut"));
  }
  if (!problem.empty()) UsageError(problem);
}

// How the batch ended, for its report.
ReportEnd ReportEndOf(const RunState& state) {
  if (state.InputUnread) return ReportEnd::kInputUnread;
  if (state.Stopped) return ReportEnd::kStoppedByUser;
  if (state.InputOrOutputFailed) return ReportEnd::kOutputFailed;
  return ReportEnd::kComplete;
}

void StartModules() {
  ConsoleStart();
  ExitRegistryStart();
  OpenFilesStart();
  SetErrorReportFile(DefaultErrorLogFileName());
  SetDefaultMapFile(MapFileName());
  ErrorStart();
  // The error reporter sits below the registry, so its exit procedure is
  // registered here, at position 1: it runs last, after the log files and
  // the cache are on disk. The registry has just started, so neither this
  // registration nor those of the modules below can be refused.
  (void)AddExitProcAt(&ErrorDone, 1, OnFault::kRun);
  CtrlBreakStart();
  (void)FileCacheStart();
  LogStart();
}

}  // namespace

void RunProgram(std::vector<std::string> arguments) {
  ReadCommandLine(std::move(arguments));
  StartModules();

  RunState state;
  state.DebugSwitch = SwitchPresent("/Debug");
  state.Jobs = SwitchPresent("--jobs") ? JobsGiven() : 0;
  state.HelpSwitch = SwitchPresent("/Help");
  SetProgramIdentity(kProgramName, kProgramVersion, kProgramDate);
  if (SwitchPresent("/StdOut")) UseStandardOutput();
  if (SwitchPresent("--quiet")) QuietConsole();

  ErrorUseEnglish = true;
  ErrorShowOnConsole = true;
  ErrorHideAddress = !state.DebugSwitch;

  auto messenger = std::make_unique<Messenger>(true, true);
  ShowBanner(*messenger);

  state.InputName = FileParam(1);
  // "-" as OUTFILE is standard output, as no OUTFILE is.
  state.OutputName = FileParam(2) == kStandardStreamName ? std::string() : FileParam(2);
  Settings& settings = ProgramSettings();
  MakeHomeOnFirstUse(*messenger);
  state.ResultCode = LoadSettings(settings, {}, messenger.get());

  FilterEngine engine;
  bool batch_ran = false;
  if (state.InputName.empty() || state.HelpSwitch) {
    ShowHelp(*messenger);
  } else if (SwitchPresent("/About")) {
    ShowAbout(*messenger);
  } else {
    state.DryRun = SwitchPresent("--dry-run");
    state.ReportName = SwitchArgument("--report");
    state.New = SwitchPresent("--new");
    if (SwitchPresent("--first")) (void)MessageNumberGiven("--first", state.First);
    if (SwitchPresent("--last")) (void)MessageNumberGiven("--last", state.Last);
    RunBatch(state, *messenger, engine, settings);
    // A request to end the program that came while the batch was ending is
    // honoured before the report is ended, so that the report and the exit
    // code say the same; one that comes after it finds the work done.
    HonourEndRequest();
    if (!EndRunReport(ReportEndOf(state))) state.InputOrOutputFailed = true;
    batch_ran = true;
  }

  if (!batch_ran) HonourEndRequest();
  // A dry run leaves the settings file as it is, also a missing one.
  if (!SwitchPresent("--dry-run")) (void)SaveSettings(settings, *messenger);
  Device().UseArea(ScreenArea::kBelowScreen);
  messenger->ShowPlain("");
  ReleaseEngine(engine);
  messenger->ShowPlain("Result=" + RealToStr(state.ResultCode, 1));
  messenger->ShowPlain("Work done.");
  messenger.reset();
  Halt(state.InputOrOutputFailed ? 1 : state.Stopped ? kStoppedExitCode : 0);
}

}  // namespace quillet
