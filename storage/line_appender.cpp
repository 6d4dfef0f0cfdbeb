#include "storage/line_appender.h"

#include "platform/file_system.h"
#include "storage/file_cache.h"
#include "support/ctrl_break.h"

namespace quillet {
namespace {

constexpr ResultCode kNoList = 204;

}  // namespace

LineAppender::LineAppender(std::string_view name, std::string_view line_end)
    : name_(name), line_end_(line_end) {}

LineAppender::~LineAppender() {
  if (file_.IsOpen()) (void)CloseFile(file_);
}

ResultCode LineAppender::Append(LineList* lines) {
  if (lines == nullptr) return kNoList;
  if (FindCachedFile(name_) != nullptr) {
    // The file goes out of the cache first, its changes written, so that
    // the appends are on disk and no write-back at the end replaces them.
    const ResultCode released = ReleaseCachedFile(name_);
    if (released != 0) return released;
  }
  if (!file_.IsOpen()) {
    file_ = FileVar{};
    const ResultCode open_code =
        OpenFile(file_, 0, name_, kOpenAppend | kTextFile | kMakeDirs | kOpenRewrite);
    if (open_code != 0) return static_cast<ResultCode>(-open_code);
  }
  bytes_.clear();
  for (std::int32_t p = 1; p <= lines->Count(); ++p) {
    bytes_ += lines->GetLine(p);
    bytes_ += line_end_;
  }
  ResultCode code = 0;
  {
    const ForcedEndHold hold;
    code = platform::AppendWhole(file_.host, bytes_);
  }
  if (code == 0) return 0;
  (void)CloseFile(file_);
  file_ = FileVar{};
  return static_cast<ResultCode>(-code);
}

}  // namespace quillet
