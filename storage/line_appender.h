// LineAppender: appends line lists to one file, one list after another,
// keeping the file open in between: the batch appends every message of a
// large input to its output without opening and closing it each time.
//
// Each list goes out whole, in one write under the file's advisory lock:
// two instances appending to one file interleave only whole lists, and a
// failed write leaves the file as it was before the list.
#ifndef QUILLET_STORAGE_LINE_APPENDER_H_
#define QUILLET_STORAGE_LINE_APPENDER_H_

#include <string>
#include <string_view>

#include "storage/line_list.h"
#include "storage/open_files.h"
#include "support/short_text.h"

namespace quillet {

class LineAppender {
 public:
  // The empty name is standard output. Every line is followed by
  // `line_end`.
  explicit LineAppender(std::string_view name, std::string_view line_end = "\r\n");
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Appends every line of `lines`. The first call opens the file for
  // appending (created with its directories when missing, never truncated
  // but for a trailing Ctrl-Z run, open_files.h); each call's lines are on
  // disk before it returns, so that its result is its own. Result codes: 0;
  // 204 for no list; -2 when the file was removed since it was opened (a
  // file renamed or moved still takes the lines); or the negated code of the
  // failed open or write, which left nothing of `lines` in the file. After a failure the
  // file is closed and the next call opens it again. A name in the text-file
  // cache is released from it first (its changes written back; a failure of
  // that write is the result), so that every append goes to the disk.
  [[nodiscard]] ResultCode Append(LineList* lines);

 private:
  std::string name_;
  std::string line_end_;
  FileVar file_;
  std::string bytes_;  // the list being appended, kept for its capacity
};

}  // namespace quillet

#endif  // QUILLET_STORAGE_LINE_APPENDER_H_
