#include "run/run_report.h"

#include <memory>

#include "console/file_error.h"
#include "console/messenger.h"
#include "ending/exit_registry.h"
#include "ending/termination.h"

namespace quillet {
namespace {

std::unique_ptr<RemovalReport> report;
Messenger* reporter = nullptr;
bool exit_step_added = false;

void ShowFailure(std::string_view name, ResultCode code) {
  if (reporter != nullptr) {
    ShowFileError(*reporter, kErrorWritingFile, name, static_cast<ResultCode>(-code));
  }
}

// The program ends before its end steps ended the report.
void ReportExitStep() { (void)EndRunReport(ReportEnd::kEndedEarly, ExitCode()); }

}  // namespace

bool StartRunReport(std::string_view name, std::string_view input_name, DryRun dry_run,
                    const FilterEngine& engine, Messenger& messenger) {
  reporter = &messenger;
  report = std::make_unique<RemovalReport>();
  const ResultCode code = report->Begin(name, input_name, dry_run, engine);
  if (code != 0) {
    report.reset();
    ShowFailure(name, code);
    return false;
  }
  if (!exit_step_added) {
    // Without its exit step a stopped run would leave no report at all.
    const ResultCode registered = AddExitProc(&ReportExitStep);
    if (registered != kExitProcRegistered) {
      report.reset();
      ShowFailure(name, registered);
      return false;
    }
    exit_step_added = true;
  }
  return true;
}

RemovalReport* RunReport() {
  return report != nullptr && report->Active() ? report.get() : nullptr;
}

bool EndRunReport(ReportEnd end, int exit_code) {
  if (report == nullptr) return true;
  const std::unique_ptr<RemovalReport> ending = std::move(report);
  const ResultCode code = ending->Finish(end, exit_code);
  if (code != 0) ShowFailure(ending->name(), code);
  return code == 0;
}

}  // namespace quillet
