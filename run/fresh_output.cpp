// The new file is written through a LineAppender over the replacement's
// own handle, which holds the new file's lock from its making to its
// rename, so that no other instance's sweep takes it meanwhile, and makes
// the file durable at the end. A way out of the program that
// never comes back here (an end request honoured inside the batch, a
// run-time error) runs the exit procedure, which removes the new file.
#include "run/fresh_output.h"

#include "ending/exit_registry.h"
#include "platform/file_identity.h"
#include "run/command_line.h"
#include "storage/file_operations.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

FreshOutput* unfinished = nullptr;
bool exit_proc_added = false;

void AbandonAtExit() {
  if (unfinished != nullptr) unfinished->Abandon();
}

}  // namespace

FreshOutput::FreshOutput(std::string_view name) : name_(name) {}

FreshOutput::~FreshOutput() { Abandon(); }

ResultCode FreshOutput::Begin() {
  if (name_ == kStandardStreamName) return 0;
  if (platform::IsDirectory(name_)) return kOutputIsDirectory;
  if (platform::IdentifyFile(name_).kind == platform::FileIdentity::Kind::kOther) {
    // A device or a FIFO takes the messages as they come.
    appender_ = std::make_unique<LineAppender>(name_);
    return 0;
  }
  MakePath(DirPart(name_));
  const ResultCode code = BeginReplacement(name_, file_, replacement_, Backup::kNone);
  if (code != 0) return static_cast<ResultCode>(-code);
  appender_ = std::make_unique<LineAppender>(replacement_.temporary, file_);
  unfinished = this;
  if (!exit_proc_added) exit_proc_added = AddExitProc(&AbandonAtExit) == kExitProcRegistered;
  return 0;
}

ResultCode FreshOutput::Finish() {
  // The messages are in the new file: its writer closes it first.
  appender_.reset();
  if (!replacement_.Active()) return 0;
  unfinished = nullptr;
  return static_cast<ResultCode>(-FinishReplacement(file_, replacement_));
}

void FreshOutput::Abandon() {
  appender_.reset();
  if (unfinished == this) unfinished = nullptr;
  if (replacement_.Active()) AbandonReplacement(file_, replacement_);
}

}  // namespace quillet
