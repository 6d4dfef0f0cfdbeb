// The removal report file: the report's text written into a new file beside
// the report's name as the messages come, and put in place whole, by a
// rename, when the run ends. Until then an earlier report of that name
// stays as it was; a run that ends before it can finish leaves no part of
// its report behind. The report is not flushed to the disk before the
// rename (it can be made again by another run), so a crash of the system
// right after the run may leave it empty. The report "-" goes to standard
// output as the messages come, its summary at the end.
//
// Result codes are the system's (5 access denied, 101 disk full, ...).
#ifndef QUILLET_RUN_REMOVAL_REPORT_H_
#define QUILLET_RUN_REMOVAL_REPORT_H_

#include <string>
#include <string_view>

#include "engine/filter_engine.h"
#include "platform/file_system.h"
#include "run/message_record.h"
#include "run/removal_tally.h"
#include "run/report_summary.h"
#include "run/report_text.h"
#include "storage/file_replacement.h"
#include "text/short_text.h"

namespace quillet {

class RemovalReport {
 public:
  RemovalReport() = default;
  ~RemovalReport();
  RemovalReport(const RemovalReport&) = delete;
  RemovalReport& operator=(const RemovalReport&) = delete;

  // Begins the report `name` (its missing directories made) of the run over
  // `input_name` with `engine`'s lists, which must be loaded by then; the
  // engine is not needed afterwards. Result: 0, or the code of the failure
  // to make the new file (the report is then not active).
  [[nodiscard]] ResultCode Begin(std::string_view name, std::string_view input_name, DryRun dry_run,
                                 const FilterEngine& engine);
  // Between Begin and Finish.
  bool Active() const { return replacement_.Active() || on_output_; }

  // Takes the record of the next message, in input order.
  void Add(const MessageRecord& record);

  // Writes the summary and puts the report in place. Result: 0, or the code
  // of the first write that failed since Begin; the new file is then
  // removed and the earlier report stays.
  [[nodiscard]] ResultCode Finish(ReportEnd end, int exit_code);

  const std::string& name() const { return name_; }

 private:
  void WriteOut();

  std::string name_;
  platform::HostFile file_;
  Replacement replacement_;
  std::string pending_;  // text not yet written
  ResultCode failure_ = 0;
  bool on_output_ = false;  // the report goes to standard output
  RuleCatalogue catalogue_;
  RemovalTally tally_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_REMOVAL_REPORT_H_
