// The cache keeps its entries in the order they were opened and looks names
// up from the newest to the oldest. Entries own their lines; writing back
// goes to the disk directly (kNoCache), never into the cache again.
#include "storage/file_cache.h"

#include <memory>
#include <string>

#include "console_seam/console_writer.h"
#include "ending/exit_registry.h"
#include "lists/item_list.h"
#include "storage/program_home.h"
#include "storage/text_file.h"
#include "text/cp866_literal.h"
#include "text/number_text.h"
#include "text/shown_name.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

constexpr ResultCode kNotCached = -1;
constexpr ResultCode kCacheGone = 204;

ItemListVar<CachedFile> file_cache;
// Whether the exit procedure is registered and has not run yet: a cache
// started again (after a flush in the main flow) needs no second one.
bool flush_registered = false;

// The position of `name` in the cache, 0 when it is not there.
std::int32_t FindPosition(std::string_view name) {
  if (file_cache == nullptr) return 0;
  for (std::int32_t p = file_cache->Count(); p >= 1; --p) {
    if (file_cache->ItemData(p)->FileName == name) return p;
  }
  return 0;
}

// The cached lines are the whole file: it is written anew, whatever mode it
// was opened with (a mode that appends would add the whole file again).
ResultCode WriteBack(CachedFile& entry) {
  const LineListVar lines = EncodeLines(entry.Lines.get(), entry.Charset);
  const OpenMode mode =
      entry.SaveMode == OpenMode::kReplace ? OpenMode::kReplace : OpenMode::kRewrite;
  return WriteAllLines(entry.FileName, lines.get(),
                       {.mode = mode,
                        .options = kNoCache,
                        .prefix = entry.Prefix,
                        .line_end = LineEndText(entry.FirstLineEnd)});
}

void FlushAtExit() {
  flush_registered = false;
  FlushFileCache();
}

}  // namespace

ResultCode FileCacheStart() {
  if (!flush_registered) {
    // Without its write-back at the end a cache would lose every change
    // made to it: no cache then, files are read and written on disk.
    const ResultCode code = AddExitProc(&FlushAtExit);
    if (code != kExitProcRegistered) return code;
    flush_registered = true;
  }
  NewList(file_cache);
  return kExitProcRegistered;
}

CachedFile* FindCachedFile(std::string_view name) {
  const std::int32_t position = FindPosition(name);
  return position == 0 ? nullptr : file_cache->ItemData(position);
}

ResultCode OpenCachedFile(std::string_view name, OpenMode mode, CachedFile*& record) {
  record = FindCachedFile(name);
  if (record != nullptr) return 0;
  if (file_cache == nullptr) return kCacheGone;
  auto entry = std::make_unique<CachedFile>();
  entry->FileName = std::string(name);
  const ResultCode code =
      ReadLines(entry->FileName, entry->Lines, kRegularOnly, entry->FirstLineEnd);
  entry->Charset = DecodeLines(entry->Lines);
  entry->SaveMode = mode;
  record = entry.get();
  file_cache->AppendItem(std::move(entry));
  return code;
}

ResultCode CacheFile(std::string_view name, OpenMode mode) {
  CachedFile* record = nullptr;
  return OpenCachedFile(name, mode, record);
}

ResultCode ReleaseCachedFile(std::string_view name) {
  if (file_cache == nullptr) return kCacheGone;
  const std::int32_t position = FindPosition(name);
  if (position == 0) return kNotCached;
  CachedFile& entry = *file_cache->ItemData(position);
  const ResultCode code = entry.Modified ? WriteBack(entry) : 0;
  file_cache->DeleteItemFree(position);
  return code;
}

void FlushFileCache() {
  if (file_cache == nullptr) return;
  bool failed = false;
  for (std::int32_t p = file_cache->Count(); p >= 1; --p) {
    CachedFile& entry = *file_cache->ItemData(p);
    if (entry.Modified && entry.Lines != nullptr) {
      const ResultCode code = WriteBack(entry);
      if (code != 0 && !HomeWriteFailed(entry.FileName, code)) {
        if (!failed) WriteOutLn("");
        failed = true;
        std::string message(std::string_view("Ошибка #"_cp866));
        message += RealToStr(code, 1);
        message += " при сохранении "_cp866;
        message += "файла "_cp866;
        message += ShownFileName(entry.FileName);
        message += '!';
        WriteOutLn(message);
      }
    }
    FreeList(entry.Lines);
  }
  FreeList(file_cache);
}

}  // namespace quillet
