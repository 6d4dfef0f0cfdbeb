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
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "bases/new_state.h"
#include "console/console_start.h"
#include "console/file_error.h"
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
#include "run/batch_input.h"
#include "run/batch_run.h"
#include "run/batch_services.h"
#include "run/command_line.h"
#include "run/home_setup.h"
#include "run/own_files.h"
#include "run/program_texts.h"
#include "run/run_options.h"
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

// The number of threads that --jobs gives; 0 when it gives none that can
// be used.
std::size_t JobsGiven(const std::string& given) {
  return static_cast<std::size_t>(SwitchNumber(given, 1, kMostJobs).value_or(0));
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
std::string BatchProblem(const RunOptions& options, std::string_view input_name,
                         std::string_view output_name) {
  if (output_name == kStandardStreamName && options.std_out) {
    return "/StdOut sends the console text to standard output, where the messages go: give an "
           "outfile";
  }
  if (input_name == kStandardStreamName && platform::IsTerminal(platform::StandardStream::kInput)) {
    return "standard input is a terminal: pipe the messages in or give an infile";
  }
  std::string problem = OutputProblem(input_name, output_name);
  // With /StdOut the console text is output as well.
  if (problem.empty() && options.std_out) {
    problem = OutputProblem(input_name, kStandardStreamName);
  }
  return problem;
}

// Whether the command line asks for a batch rather than the help or the
// about text.
bool BatchAsked(const RunOptions& options) {
  return !options.input.empty() && !options.dos_help && !options.about;
}

// Reads the command line, and recognises the input of a batch into
// `input`. A usage problem, --help and --version end the program here,
// before anything else happens.
RunOptions ReadCommandLine(std::vector<std::string> arguments, BatchInput& input) {
  RunOptions options = ReadRunOptions(std::move(arguments));
  if (!options.problem.empty()) UsageError(options.problem);
  if (options.home && options.home->empty()) UsageError("switch \"--home\" needs a directory");
  SetProgramHome(options.home.value_or(""));
  if (options.jobs && JobsGiven(*options.jobs) == 0) {
    UsageError("switch \"--jobs\" needs a number of threads from 1 to " +
               std::to_string(kMostJobs));
  }
  for (const auto& [name, given] :
       {std::pair{"--first", &options.first}, std::pair{"--last", &options.last}}) {
    if (*given && !MessageNumber(**given)) {
      UsageError("switch \"" + std::string(name) + "\" needs a message number from 1 to " +
                 std::to_string(std::numeric_limits<std::uint32_t>::max()));
    }
  }
  if (options.help) Answer(HelpLines());
  if (options.version) {
    SetProgramIdentity(kProgramName, kProgramVersion, kProgramDate);
    Answer(VersionLines());
  }
  if (options.report && options.report->empty()) {
    UsageError("switch \"--report\" needs a file name");
  }
  if (!BatchAsked(options)) return options;
  const std::string output =
      options.output.empty() ? std::string(kStandardStreamName) : options.output;
  input = MakeBatchInput(options.input, options);
  std::string problem = SelectionProblem(input, options);
  if (problem.empty()) problem = BatchProblem(options, options.input, output);
  if (problem.empty() && output != kStandardStreamName) {
    problem = BaseFileProblem(input.form, output, "the output file");
  }
  if (problem.empty() && options.report) {
    problem = *options.report == kStandardStreamName
                  ? ReportOnOutputProblem(output, options.dry_run, options.std_out)
                  : ReportProblem(options.input, output, *options.report, options.std_out);
  }
  if (problem.empty() && options.report && *options.report != kStandardStreamName) {
    problem = BaseFileProblem(input.form, *options.report, "the report file");
  }
  if (!problem.empty()) UsageError(problem);
  return options;
}

// How the batch ended, for its report.
ReportEnd ReportEndOf(const RunState& state) {
  if (state.InputUnread) return ReportEnd::kInputUnread;
  if (state.Stopped) return ReportEnd::kStoppedByUser;
  if (platform::StandardOutputReaderGone()) return ReportEnd::kReaderGone;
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

// Reads what --new remembers from the home's state file into `remembered`;
// false when it cannot be read (shown, and recorded in `state` as an input
// that could not be read: without its marks the run would filter again
// what the last runs wrote).
bool LoadRemembered(NewState& remembered, RunState& state, Messenger& messenger) {
  const std::string name = HomeNewStateName();
  const ResultCode code = remembered.Load(name);
  if (code != 0) {
    state.ResultCode = static_cast<ResultCode>(-code);
    state.InputOrOutputFailed = true;
    state.InputUnread = true;
    ShowFileError(messenger, kErrorReadingFile, name, state.ResultCode);
    return false;
  }
  if (remembered.BadLines() > 0) {
    messenger.ShowWarning("\"" + name + "\": " + std::to_string(remembered.BadLines()) +
                          " line(s) could not be read and were passed over");
  }
  return true;
}

// The batch with its report: the engine set up, the report begun once the
// rules are loaded, the --new state read, the batch run, and the report
// ended.
void RunBatchWithReport(RunState& state, const RunOptions& options, const BatchInput& input,
                        Messenger& messenger, FilterEngine& engine, const Settings& settings) {
  SetUpBatchEngine(engine, settings, &messenger);
  if (options.report &&
      !StartRunReport(*options.report, state.InputName, state.DryRun ? DryRun::kYes : DryRun::kNo,
                      engine, messenger)) {
    state.InputOrOutputFailed = true;
  }
  BoundConsoleOutput output;
  BatchServices services = ProgramBatchServices(output, messenger);
  NewState remembered;
  if (input.Remembers()) services.remembered = &remembered;
  if (!input.Remembers() || LoadRemembered(remembered, state, messenger)) {
    RunBatch(state, services, engine, input);
  }
  // A request to end the program that came while the batch was ending is
  // honoured before the report is ended, so that the report and the exit
  // code say the same; one that comes after it finds the work done.
  HonourEndRequest();
  if (!EndRunReport(ReportEndOf(state))) state.InputOrOutputFailed = true;
}

}  // namespace

void RunProgram(std::vector<std::string> arguments) {
  BatchInput input;
  const RunOptions options = ReadCommandLine(std::move(arguments), input);
  StartModules();

  RunState state;
  state.DebugSwitch = options.debug;
  state.Jobs = options.jobs ? JobsGiven(*options.jobs) : 0;
  state.HelpSwitch = options.dos_help;
  SetProgramIdentity(kProgramName, kProgramVersion, kProgramDate);
  if (options.std_out) UseStandardOutput();
  if (options.quiet) QuietConsole();

  ErrorUseEnglish = true;
  ErrorShowOnConsole = true;
  ErrorHideAddress = !state.DebugSwitch;

  auto messenger = std::make_unique<Messenger>(true, true);
  ShowBanner(*messenger);

  state.InputName = options.input;
  // "-" as OUTFILE is standard output, as no OUTFILE is.
  state.OutputName = options.output == kStandardStreamName ? std::string() : options.output;
  state.DryRun = options.dry_run;
  Settings& settings = ProgramSettings();
  MakeHomeOnFirstUse(*messenger);
  state.ResultCode = LoadSettings(settings, {}, messenger.get());

  FilterEngine engine;
  if (state.InputName.empty() || state.HelpSwitch) {
    ShowHelp(*messenger);
    HonourEndRequest();
  } else if (options.about) {
    ShowAbout(*messenger);
    HonourEndRequest();
  } else {
    RunBatchWithReport(state, options, input, *messenger, engine, settings);
  }

  // A dry run leaves the settings file as it is, also a missing one.
  if (!state.DryRun) (void)SaveSettings(settings, *messenger);
  Device().UseArea(ScreenArea::kBelowScreen);
  messenger->ShowPlain("");
  ReleaseEngine(engine);
  messenger->ShowPlain("Result=" + RealToStr(state.ResultCode, 1));
  messenger->ShowPlain("Work done.");
  messenger.reset();
  Halt(state.InputOrOutputFailed ? 1 : state.Stopped ? kStoppedExitCode : 0);
}

}  // namespace quillet
