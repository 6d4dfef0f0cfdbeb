// LineAppender: appends line lists to one file, one list after another, as
// WriteAllLines with a mode of 0 does for each, but keeping the file open in
// between: the batch appends every message of a large input to its output
// without opening and closing it each time.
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
  // The empty name is standard output. Every line is written with
  // `line_end` after it.
  explicit LineAppender(std::string_view name, std::string_view line_end = "\r\n");
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Appends every line of `lines` with the line end. The first call opens the file
  // for appending (created with its directories when missing, a final
  // Ctrl-Z removed); each call's lines are written out before it returns, so
  // that its result is its own. Result codes as WriteAllLines': 0, 204 for no
  // list, or the negated code of the failed open or write. After a failure
  // the file is closed and the next call opens it again. A cached name
  // replaces the cached lines, as WriteAllLines does.
  [[nodiscard]] ResultCode Append(LineList* lines);

 private:
  std::string name_;
  std::string line_end_;
  FileVar file_;
};

}  // namespace quillet

#endif  // QUILLET_STORAGE_LINE_APPENDER_H_
