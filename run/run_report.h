// The run's removal report (--report FILE): begun by the batch once the
// rules are loaded, fed one record per message in input order, and ended
// by the program's end steps. When the program ends before them (SIGTERM
// or SIGHUP between two messages, a run-time error), the report's exit
// procedure ends it, marked as ended early, so that the report of what was
// done is in place; a fault in a signal handler writes no report.
#ifndef QUILLET_RUN_RUN_REPORT_H_
#define QUILLET_RUN_RUN_REPORT_H_

#include <string_view>

#include "run/removal_report.h"

namespace quillet {

class Messenger;

// Begins the report `name`; a report that cannot be begun is shown with
// `messenger` (kept for the end) as "Error writing file" and its error text,
// and the run goes on without one. Result: whether the report is begun.
bool StartRunReport(std::string_view name, std::string_view input_name, DryRun dry_run,
                    const FilterEngine& engine, Messenger& messenger);

// The run's report between its start and its end; nullptr otherwise.
RemovalReport* RunReport();

// Ends the run's report (nothing when there is none). Result: false when it
// could not be written; that is shown as at the start.
bool EndRunReport(ReportEnd end, int exit_code = 0);

}  // namespace quillet

#endif  // QUILLET_RUN_RUN_REPORT_H_
