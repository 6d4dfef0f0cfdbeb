#include "run/removal_report.h"

#include "run/command_line.h"
#include "storage/file_operations.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

// The text is written in pieces of about this size.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

}  // namespace

RemovalReport::~RemovalReport() {
  if (replacement_.Active()) AbandonReplacement(file_, replacement_);
}

ResultCode RemovalReport::Begin(std::string_view name, std::string_view input_name, DryRun dry_run,
                                const FilterEngine& engine) {
  name_ = name;
  failure_ = 0;
  pending_.clear();
  on_output_ = name == kStandardStreamName;
  if (on_output_) {
    // The empty name is standard output, which is not closed.
    const ResultCode code = platform::OpenHostFile("", platform::HostOpen::kAppend, file_);
    if (code != 0) {
      on_output_ = false;
      return code;
    }
  } else {
    MakePath(DirPart(name));
    const ResultCode code = BeginReplacement(name, file_, replacement_, Backup::kNone);
    if (code != 0) return code;
  }
  catalogue_ = CatalogueOf(engine);
  tally_ = RemovalTally(ListLines(catalogue_));
  AppendReportTitle(input_name, dry_run, pending_);
  AppendRunSettings(engine, catalogue_, pending_);
  return 0;
}

void RemovalReport::Add(const MessageRecord& record) {
  if (!Active()) return;
  tally_.Add(record);
  AppendMessageSection(record, pending_);
  if (pending_.size() >= kWriteSize) WriteOut();
}

ResultCode RemovalReport::Finish(ReportEnd end, int exit_code) {
  if (!Active()) return failure_;
  AppendSummary(tally_, catalogue_, end, exit_code, pending_);
  WriteOut();
  if (on_output_) {
    on_output_ = false;
    return failure_;
  }
  if (failure_ != 0) {
    AbandonReplacement(file_, replacement_);
    return failure_;
  }
  // A report can be made again: it is not held up until it is on the disk.
  failure_ = FinishReplacement(file_, replacement_, Flush::kNone);
  return failure_;
}

void RemovalReport::WriteOut() {
  if (failure_ == 0) failure_ = platform::WriteHostFile(file_, pending_);
  pending_.clear();
}

}  // namespace quillet
