#include "storage/line_appender.h"

#include "console_seam/console_writer.h"
#include "platform/file_system.h"
#include "storage/append_record.h"
#include "storage/file_cache.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

constexpr ResultCode kNoList = 204;
constexpr ResultCode kFileNotFound = 2;

}  // namespace

LineAppender::LineAppender(std::string_view name, std::string_view line_end)
    : name_(name), line_end_(line_end) {}

LineAppender::LineAppender(std::string_view name, platform::HostFile held,
                           std::string_view line_end)
    : name_(name), line_end_(line_end), held_(true) {
  file_.name = name_;
  file_.host = held;
}

LineAppender::~LineAppender() {
  if (!held_ && file_.IsOpen()) (void)CloseFile(file_);
}

ResultCode LineAppender::Open() {
  if (held_) return 0;
  if (FindCachedFile(name_) != nullptr) {
    // The file goes out of the cache first, its changes written, so that
    // the appends are on disk and no write-back at the end replaces them.
    const ResultCode released = ReleaseCachedFile(name_);
    if (released != 0) return released;
  }
  if (file_.IsOpen()) return 0;
  file_ = FileVar{};
  const ResultCode open_code = OpenFile(file_, 0, name_, OpenMode::kAppend, kTextFile | kMakeDirs);
  return static_cast<ResultCode>(-open_code);
}

ResultCode LineAppender::Write(std::string_view bytes) {
  const ResultCode code = WriteOnce(bytes);
  if (code == 0) return 0;
  if (!held_) {
    (void)CloseFile(file_);
    file_ = FileVar{};
  }
  return static_cast<ResultCode>(-code);
}

ResultCode LineAppender::WriteOnce(std::string_view bytes) {
  if (held_) return platform::AppendLocked(file_.host, bytes);
  return file_.host.standard ? platform::AppendWhole(file_.host, bytes) : WriteNamed(bytes);
}

ResultCode LineAppender::WriteNamed(std::string_view bytes) {
  ResultCode code = platform::LockHostFile(file_.host);
  if (code != 0) return code;
  // The file written is the one the name leads to, or the output is gone:
  // removed, renamed away or replaced by another file.
  if (!platform::NameLeadsTo(name_, file_.host)) {
    platform::UnlockHostFile(file_.host);
    return kFileNotFound;
  }
  const bool regular = platform::IsRegularHostFile(file_.host);
  if (regular) Repair();
  const bool recorded = regular && BeginAppendRecord(name_, file_.host, bytes.size());
  code = platform::AppendLocked(file_.host, bytes);
  if (recorded) EndAppendRecord(name_);
  platform::UnlockHostFile(file_.host);
  return code;
}

void LineAppender::Repair() {
  const std::int64_t cut = RepairTornAppend(name_, file_.host);
  if (cut <= 0) return;
  WriteOutLn(CutView("Output \"" + ShownFileName(name_) + "\" ended inside a message: " +
                     GroupedCount(static_cast<std::uint64_t>(cut)) + " bytes cut"));
}

ResultCode LineAppender::Append(LineList* lines) {
  if (lines == nullptr) return kNoList;
  if (const ResultCode open_code = Open(); open_code != 0) return open_code;
  bytes_.clear();
  for (std::int32_t p = 1; p <= lines->Count(); ++p) {
    bytes_ += lines->GetLine(p);
    bytes_ += line_end_;
  }
  return Write(bytes_);
}

ResultCode LineAppender::AppendBytes(std::string_view bytes) {
  if (const ResultCode open_code = Open(); open_code != 0) return open_code;
  return Write(bytes);
}

ResultCode LineAppender::AppendPieces(std::string_view bytes, std::span<const std::size_t> ends,
                                      std::size_t& written) {
  written = 0;
  if (ends.empty()) return 0;
  const std::string_view all = bytes.substr(0, ends.back());
  if (const ResultCode open_code = Open(); open_code != 0) return open_code;
  const ResultCode code = WriteOnce(all);
  if (code == 0) {
    written = ends.size();
    return 0;
  }
  // Nothing of the pieces is in the file: as many as fit go in one by one.
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    if (const ResultCode piece_code = Write(bytes.substr(begin, end - begin)); piece_code != 0) {
      return piece_code;
    }
    ++written;
    begin = end;
  }
  return 0;
}

bool LineAppender::SharesTarget(platform::StandardStream stream) const {
  return (held_ || file_.IsOpen()) && platform::SharesTarget(file_.host, stream);
}

}  // namespace quillet
