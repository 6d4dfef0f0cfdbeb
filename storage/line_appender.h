// LineAppender: appends line lists to one file, one list after another,
// keeping the file open in between: the batch appends every message of a
// large input to its output without opening and closing it each time.
//
// Each list goes out whole, in one write under the file's advisory lock:
// two instances appending to one file interleave only whole lists, and a
// failed write leaves the file as it was before the list. A write that the
// end of its process cut short (a kill) is cut off again by the next write
// to the file, of this or another instance (storage/append_record.h), with
// one console line that says so; standard output is never cut.
#ifndef QUILLET_STORAGE_LINE_APPENDER_H_
#define QUILLET_STORAGE_LINE_APPENDER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "lists/line_list.h"
#include "platform/standard_streams.h"
#include "storage/open_files.h"
#include "text/short_text.h"
#include "text/text_bytes.h"

namespace quillet {

class LineAppender {
 public:
  // The empty name is standard output. Every line is followed by
  // `line_end`.
  explicit LineAppender(std::string_view name, std::string_view line_end = kCrLf);
  // Appends to `held`, the open new file `name` of a replacement
  // (storage/file_replacement.h), which this process alone writes and keeps
  // under the lock of that handle until it is put in place: each list goes
  // out in one write, with no lock of its own (on Windows the lock of a
  // second handle would wait for the first; on POSIX its unlock would drop
  // the process's lock), no record and no repair. The file stays open when
  // the appender goes: the replacement closes it.
  LineAppender(std::string_view name, platform::HostFile held, std::string_view line_end = kCrLf);
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Appends every line of `lines`. The first call opens the file for
  // appending (created with its directories when missing, never truncated
  // but for a trailing Ctrl-Z run, open_files.h); each call's lines are on
  // disk before it returns, so that its result is its own. Result codes: 0;
  // 204 for no list; -2 when the name no longer leads to the file opened
  // (removed, renamed away or replaced since); or the negated code of the
  // failed open or write, which left nothing of `lines` in the file. After a failure the
  // file is closed and the next call opens it again. A name in the text-file
  // cache is released from it first (its changes written back; a failure of
  // that write is the result), so that every append goes to the disk.
  [[nodiscard]] ResultCode Append(LineList* lines);

  // Appends `bytes`, whole lines with their line ends, as Append appends a
  // list: in one write under the lock.
  [[nodiscard]] ResultCode AppendBytes(std::string_view bytes);

  // Appends pieces of whole lines that lie one after another in `bytes`
  // (piece k ends at ends[k]): all of them in one write under the lock; when
  // that write fails (and so left nothing), piece by piece into the same
  // open file, up to the first piece that fails, so that the file takes as
  // many whole pieces as it can. `written` receives how many pieces it
  // holds. Result codes as for Append: those of the first piece that failed.
  [[nodiscard]] ResultCode AppendPieces(std::string_view bytes, std::span<const std::size_t> ends,
                                        std::size_t& written);

  // Whether the file is open and bytes written to it may reach the place
  // that `stream` writes to (platform::SharesTarget).
  bool SharesTarget(platform::StandardStream stream) const;

 private:
  // Releases the name from the text-file cache when it is there (that
  // result on failure), then opens the file for appending unless it is
  // open. 0 or the negated code.
  ResultCode Open();
  // One write of `bytes` under the lock; a failure closes the file (not a
  // held one).
  ResultCode Write(std::string_view bytes);
  // The one write of `bytes`, by the kind of file: 0 or the code.
  ResultCode WriteOnce(std::string_view bytes);
  // The write of a named output, under its lock: the name must still lead
  // to the open file; a torn write that an ended writer left is repaired
  // first, and the write is recorded while it goes on (append_record.h).
  // 0 or the code.
  ResultCode WriteNamed(std::string_view bytes);
  // Cuts a torn write off the end of the file and says so on the console.
  void Repair();

  std::string name_;
  std::string line_end_;
  FileVar file_;
  bool held_ = false;  // file_.host is a replacement's new file, not ours
  std::string bytes_;  // the list being appended, kept for its capacity
};

}  // namespace quillet

#endif  // QUILLET_STORAGE_LINE_APPENDER_H_
