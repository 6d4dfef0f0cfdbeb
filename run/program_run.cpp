// The program's spine. Start-up runs the modules' start steps in their fixed
// order; the banner follows; the dispatch shows the help, the about text or
// runs the batch; the end steps save the settings, release the engine and
// show the result; the process then ends through the termination sequence
// (log files, cached files such as the settings file, the final message).
#include "run/program_run.h"

#include <utility>

#include "console/console_start.h"
#include "console/log_files.h"
#include "console/messenger.h"
#include "engine/filter_engine.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "run/program_texts.h"
#include "run/settings.h"
#include "storage/exit_registry.h"
#include "storage/file_cache.h"
#include "storage/open_files.h"
#include "storage/path_names.h"
#include "support/console_device.h"
#include "support/ctrl_break.h"
#include "support/error_report.h"
#include "support/map_lookup.h"
#include "support/number_text.h"
#include "support/termination.h"

namespace quillet {
namespace {

void StartModules() {
  ConsoleStart();
  ExitRegistryStart();
  OpenFilesStart();
  const std::string program = ProgramPath();
  SetErrorReportFile(ChangeExt(program, ".err"));
  SetDefaultMapFile(ChangeExt(program, ".map"));
  ErrorStart();
  // The error reporter sits below the registry, so its exit procedure is
  // registered here, at position 1: it runs last, after the log files and
  // the cache are on disk.
  AddExitProcAt(&ErrorDone, 1, OnFault::kRun);
  CtrlBreakStart();
  FileCacheStart();
  LogStart();
}

}  // namespace

void RunProgram(std::vector<std::string> arguments) {
  SetCommandLineArguments(std::move(arguments));
  StartModules();

  RunState state;
  state.DebugSwitch = SwitchPresent("/Debug");
  state.HelpSwitch = SwitchPresent("/Help") || SwitchPresent("/?");
  SetProgramIdentity("Quillet", "1.02", "20000512");
  if (SwitchPresent("/StdOut")) UseStandardOutput();

  ErrorUseEnglish = true;
  ErrorShowOnConsole = true;
  ErrorHideAddress = !state.DebugSwitch;

  auto messenger = std::make_unique<Messenger>(true, true);
  ShowBanner(*messenger);

  state.InputName = FileParam(1);
  state.OutputName = FileParam(2);
  Settings& settings = ProgramSettings();
  state.ResultCode = LoadSettings(settings, {}, messenger.get());

  FilterEngine engine;
  if (state.InputName.empty() || state.HelpSwitch) {
    ShowHelp(*messenger);
  } else if (SwitchPresent("/A") || SwitchPresent("/About")) {
    ShowAbout(*messenger);
  } else {
    RunBatch(state, *messenger, engine, settings);
  }

  HonourEndRequest();
  (void)SaveSettings(settings, *messenger);
  FreeList(state.InputLines);
  Device().Window(1, 1, 80, 25);
  Device().GotoXY(1, 25);
  messenger->ShowPlain("");
  ReleaseEngine(engine);
  messenger->ShowPlain("Result=" + RealToStr(state.ResultCode, 1));
  messenger->ShowPlain("Work done.");
  messenger.reset();
  Halt(state.InputOrOutputFailed ? 1 : state.Stopped ? kStoppedExitCode : 0);
}

}  // namespace quillet
