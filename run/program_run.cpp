// The program's spine. The command line is read first: a usage problem,
// --help and --version end the program before any module starts, so that
// they read and write nothing else. Start-up then runs the modules' start
// steps in their fixed order; the banner follows; the dispatch shows the
// help, the about text or runs the batch; the end steps save the settings,
// release the engine and show the result; the process then ends through the
// termination sequence (log files, cached files such as the settings file,
// the final message).
#include "run/program_run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bases/new_state.h"
#include "console/console_start.h"
#include "console/file_error.h"
#include "console/log_files.h"
#include "console/messenger.h"
#include "console/quiet_console.h"
#include "console/screen_renderer.h"
#include "console_seam/console_device.h"
#include "ending/ctrl_break.h"
#include "ending/error_report.h"
#include "ending/exit_registry.h"
#include "ending/map_lookup.h"
#include "ending/termination.h"
#include "engine/filter_engine.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "run/batch_input.h"
#include "run/batch_run.h"
#include "run/batch_services.h"
#include "run/command_line.h"
#include "run/fresh_output.h"
#include "run/home_setup.h"
#include "run/own_files.h"
#include "run/program_texts.h"
#include "run/run_options.h"
#include "run/run_report.h"
#include "run/settings.h"
#include "storage/file_cache.h"
#include "storage/file_operations.h"
#include "storage/open_files.h"
#include "storage/program_home.h"
#include "text/caret_notation.h"
#include "text/number_text.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

constexpr int kUsageExitCode = 2;
constexpr int kOutputFailedExitCode = 1;
// A run without arguments shows the help and filters nothing: a script
// that lost its file names must not take it for a success.
constexpr int kNothingFilteredExitCode = 2;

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
  (void)platform::WriteStandard(
      platform::StandardStream::kError,
      "jestsift: " + InCaretNotation(problem) + "\nTry 'jestsift --help'.\n");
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

// The problem of a run from every input to `output`, the output the
// command line names, each input recognised into `inputs`; empty when
// there is none.
std::string BatchesProblem(const RunOptions& options, std::string_view output,
                           std::vector<BatchInput>& inputs) {
  for (const std::string& name : options.inputs) {
    const BatchInput& input = inputs.emplace_back(MakeBatchInput(name, options));
    std::string problem = SelectionProblem(input, options);
    if (problem.empty()) problem = BatchProblem(options, name, output);
    if (problem.empty() && output != kStandardStreamName) {
      problem = BaseFileProblem(input.form, output, "the output file");
    }
    if (problem.empty() && options.report) {
      problem = *options.report == kStandardStreamName
                    ? ReportOnOutputProblem(output, options.dry_run, options.std_out)
                    : ReportProblem(name, output, *options.report, options.std_out);
    }
    if (problem.empty() && options.report && *options.report != kStandardStreamName) {
      problem = BaseFileProblem(input.form, *options.report, "the report file");
    }
    if (!problem.empty()) return problem;
  }
  return {};
}

// Reads the command line, and recognises the input of each batch into
// `inputs`. A usage problem, --help and --version end the program here,
// before anything else happens.
RunOptions ReadCommandLine(std::vector<std::string> arguments, std::vector<BatchInput>& inputs) {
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
  if (options.help) Answer(HelpLines(HelpForm::kUnix));
  if (options.version) {
    SetProgramIdentity(kProgramName, kProgramVersion, kProgramDate);
    Answer(VersionLines());
  }
  if (options.report && options.report->empty()) {
    UsageError("switch \"--report\" needs a file name");
  }
  if (options.fresh_output) {
    if (options.fresh_output->empty()) UsageError("switch \"-o\" needs a file name");
    if (options.inputs.empty()) UsageError("switch \"-o\" needs an INFILE to filter into it");
  }
  if (!BatchAsked(options)) return options;
  std::string output = options.output.empty() ? std::string(kStandardStreamName) : options.output;
  if (options.fresh_output) output = *options.fresh_output;
  const std::string problem = BatchesProblem(options, output, inputs);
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
    messenger.ShowWarning("\"" + ShownFileName(name) +
                          "\": " + std::to_string(remembered.BadLines()) +
                          " line(s) could not be read and were passed over");
  }
  return true;
}

// The inputs of the run as the report names them.
std::string InputsText(const RunOptions& options) {
  std::string text;
  for (const std::string& input : options.inputs) {
    if (!text.empty()) text += ", ";
    text += input;
  }
  return text;
}

// Whether the rules the run needs are there: a rule file that is there but
// could not be read, or neither the line rules nor the names, fails the run
// (it still filters with what it has).
bool RulesComplete(const FilterEngine& engine) {
  return !engine.RuleFileUnreadable && (EntryExists(engine.FileName(RuleFile::kLineRulesData)) ||
                                        EntryExists(engine.FileName(RuleFile::kNamesData)));
}

// Runs the batch of every input in turn into the output: the OUTFILE, or
// the fresh output (-o), which is put in place once every input was read
// or reported and every message written. An input that cannot be read is
// reported and the next one is filtered; a stop or a failed write ends the
// run there, and a fresh output then stays as it was. What --new remembers
// is read once for all; with a fresh output its marks are saved only once
// the output is in place, as the messages they mark are written only then.
void RunBatches(RunState& state, const RunOptions& options, const std::vector<BatchInput>& inputs,
                Messenger& messenger, const FilterEngine& engine) {
  NewState remembered;
  const bool remembers = std::any_of(inputs.begin(), inputs.end(),
                                     [](const BatchInput& input) { return input.Remembers(); });
  if (remembers && !LoadRemembered(remembered, state, messenger)) return;
  std::unique_ptr<FreshOutput> fresh;
  if (options.fresh_output && !state.DryRun) {
    fresh = std::make_unique<FreshOutput>(*options.fresh_output);
    if (const ResultCode code = fresh->Begin(); code != 0) {
      state.ResultCode = code;
      state.InputOrOutputFailed = true;
      ShowFileError(messenger, kErrorWritingFile, *options.fresh_output, code);
      return;
    }
    remembered.HoldSaves(true);
  }
  BoundConsoleOutput output;
  // A failure before the batches (the report could not be begun) stays.
  const bool failed_before = state.InputOrOutputFailed;
  std::size_t unread = 0;
  for (const BatchInput& input : inputs) {
    state.InputUnread = false;
    state.InputOrOutputFailed = false;
    BatchServices services =
        ProgramBatchServices(output, messenger, fresh != nullptr ? fresh->Appender() : nullptr);
    if (input.Remembers()) services.remembered = &remembered;
    RunBatch(state, services, engine, input);
    if (state.InputUnread) {
      ++unread;
      continue;
    }
    if (state.Stopped || state.InputOrOutputFailed) break;
  }
  const bool written = !state.Stopped && !state.InputOrOutputFailed;
  // The report says that nothing was read only when nothing was.
  state.InputUnread = unread == inputs.size();
  if (unread > 0 || failed_before) state.InputOrOutputFailed = true;
  if (fresh == nullptr) return;
  if (!written) {
    fresh->Abandon();
    return;
  }
  if (const ResultCode code = fresh->Finish(); code != 0) {
    state.ResultCode = code;
    state.InputOrOutputFailed = true;
    ShowFileError(messenger, kErrorWritingFile, *options.fresh_output, code);
    return;
  }
  remembered.HoldSaves(false);
  if (const ResultCode code = remembered.Save(Flush::kToDisk); code != 0) {
    state.InputOrOutputFailed = true;
    ShowFileError(messenger, kErrorWritingFile, remembered.Name(), static_cast<ResultCode>(-code));
  }
}

// The batches with their report: the engine set up, the report begun once
// the rules are loaded, the batches run, and the report ended.
void RunBatchWithReport(RunState& state, const RunOptions& options,
                        const std::vector<BatchInput>& inputs, Messenger& messenger,
                        FilterEngine& engine, const Settings& settings) {
  SetUpBatchEngine(engine, settings, &messenger);
  if (!RulesComplete(engine)) state.RulesFailed = true;
  if (options.report &&
      !StartRunReport(*options.report, InputsText(options),
                      state.DryRun ? DryRun::kYes : DryRun::kNo, engine, messenger)) {
    state.InputOrOutputFailed = true;
  }
  RunBatches(state, options, inputs, messenger, engine);
  // A request to end the program that came while the batch was ending is
  // honoured before the report is ended, so that the report and the exit
  // code say the same; one that comes after it finds the work done.
  HonourEndRequest();
  if (!EndRunReport(ReportEndOf(state))) state.InputOrOutputFailed = true;
}

// The lines the terminal's history skipped, said once more at the end.
void ShowLinesNotShown(Messenger& messenger) {
  const std::int64_t lines = ConsoleLinesNotShown();
  if (lines > 0) messenger.ShowPlain(LinesNotShownNote(lines));
}

}  // namespace

void RunProgram(std::vector<std::string> arguments) {
  std::vector<BatchInput> inputs;
  const RunOptions options = ReadCommandLine(std::move(arguments), inputs);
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
  // "-" as OUTFILE is standard output, as no OUTFILE is; so is "-o -".
  state.OutputName = options.fresh_output.value_or(options.output);
  if (state.OutputName == kStandardStreamName) state.OutputName.clear();
  state.DryRun = options.dry_run;
  Settings& settings = ProgramSettings();
  MakeHomeOnFirstUse(*messenger);
  state.ResultCode = LoadSettings(settings, {}, messenger.get());

  FilterEngine engine;
  const bool no_arguments = options.inputs.empty() && !options.dos_help && !options.about;
  if (state.InputName.empty() || state.HelpSwitch) {
    ShowHelp(*messenger);
    HonourEndRequest();
  } else if (options.about) {
    ShowAbout(*messenger);
    HonourEndRequest();
  } else {
    RunBatchWithReport(state, options, inputs, *messenger, engine, settings);
  }

  // A dry run leaves the settings file as it is, also a missing one.
  if (!state.DryRun) (void)SaveSettings(settings, *messenger);
  Device().UseArea(ScreenArea::kBelowScreen);
  messenger->ShowPlain("");
  ShowLinesNotShown(*messenger);
  ReleaseEngine(engine);
  messenger->ShowPlain("Result=" + RealToStr(state.ResultCode, 1));
  messenger->ShowPlain("Work done.");
  messenger.reset();
  // A stop by Ctrl-C ends by SIGINT, so that a shell loop stops too.
  if (state.Stopped && InterruptTaken()) HaltBySignal(platform::StopSignal::kInterrupt);
  int exit_code = 0;
  if (state.InputOrOutputFailed || state.RulesFailed) {
    exit_code = kOutputFailedExitCode;
  } else if (state.Stopped) {
    exit_code = kStoppedExitCode;
  } else if (no_arguments) {
    exit_code = kNothingFilteredExitCode;
  }
  // Quiet and successful: not a word, so that cron mails nothing.
  if (options.quiet && exit_code == 0) ErrorShowOnConsole = false;
  Halt(exit_code);
}

}  // namespace quillet
