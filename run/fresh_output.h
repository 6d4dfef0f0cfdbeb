// A fresh output (-o FILE): the messages of every input go into a new file
// that replaces FILE whole once the run has written everything, so that
// running the same command twice gives the same file, never one doubled.
//
// A regular FILE, or a missing one, is replaced through a new file beside it
// (storage/file_replacement.h): a run that is stopped, killed or fails to
// write leaves the old FILE as it was. A device or a FIFO is written into,
// never replaced; "-" is standard output. A directory is refused.
#ifndef QUILLET_RUN_FRESH_OUTPUT_H_
#define QUILLET_RUN_FRESH_OUTPUT_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "storage/file_replacement.h"
#include "storage/line_appender.h"
#include "text/short_text.h"

namespace quillet {

// The result of a directory given as a file to write, negated as the
// writer's codes are: access denied, which the error lines show as "is a
// directory".
inline constexpr ResultCode kOutputIsDirectory = -5;

class FreshOutput {
 public:
  // `name` as given; "-" is standard output.
  explicit FreshOutput(std::string_view name);
  // Abandons a new file that was not put in place.
  ~FreshOutput();
  FreshOutput(const FreshOutput&) = delete;
  FreshOutput& operator=(const FreshOutput&) = delete;

  // Makes the new file (and the directories it needs) or opens the device.
  // 0, kOutputIsDirectory, or the negated code of the failed step. Until
  // the new file is put in place or abandoned, a way out of the program
  // (an end request, a run-time error) abandons it.
  [[nodiscard]] ResultCode Begin();

  // Where the batch appends the messages; nullptr for standard output.
  LineAppender* Appender() { return appender_.get(); }

  // Puts the new file in place of the old one: 0 or the negated code, after
  // which the old file is as it was. Does nothing for a device or standard
  // output.
  [[nodiscard]] ResultCode Finish();

  // Removes the new file; the old one stays as it was.
  void Abandon();

 private:
  std::string name_;
  std::unique_ptr<LineAppender> appender_;
  platform::HostFile file_;
  Replacement replacement_;
};

}  // namespace quillet

#endif  // QUILLET_RUN_FRESH_OUTPUT_H_
