// The text-file cache: files read once, then read and changed in memory and
// written back when released or when the program ends.
//
// Names are compared exactly as given. A file in UTF-8 is held as code page
// 866 and written back in UTF-8 (file_charset.h).
#ifndef QUILLET_STORAGE_FILE_CACHE_H_
#define QUILLET_STORAGE_FILE_CACHE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/line_list.h"
#include "storage/file_charset.h"
#include "storage/text_file_mode.h"
#include "storage/text_lines.h"
#include "text/short_text.h"

namespace quillet {

struct CachedFile {
  std::string FileName;
  LineListVar Lines;    // code page 866
  FileCharset Charset;  // what the file was written in
  std::string Prefix;   // always empty
  // How the file is written back: replaced whole for kReplace, else written
  // anew (the cached lines are the whole file).
  OpenMode SaveMode = OpenMode::kRewrite;
  bool Modified = false;
  // How the file's first line ended when it was read; the file is written
  // back with that line end (CR LF for a new file or one without line end).
  LineEnd FirstLineEnd = LineEnd::kNone;
};

// Creates the cache and registers FlushFileCache as an exit procedure; the
// registration's result (exit_registry.h). When the program is ending
// already, the registration is refused and no cache is made: files are
// then read and written on disk. Starting it again makes a new, empty cache
// (the entries of the old one are dropped unwritten).
ResultCode FileCacheStart();
// The entry of `name`, or nullptr.
CachedFile* FindCachedFile(std::string_view name);
// The entry of `name`, made and read when not yet cached, to be written back
// as `mode` says; the entry exists afterwards even when the read failed.
// Result: the read's; 204 and nullptr when the cache does not exist (before
// FileCacheStart, after FlushFileCache).
[[nodiscard]] ResultCode OpenCachedFile(std::string_view name, OpenMode mode, CachedFile*& record);
ResultCode CacheFile(std::string_view name, OpenMode mode);
// Writes the entry back when modified (the file written anew with the
// cached lines, replaced whole with a backup for kReplace) and removes
// it: the write's result, -1 when the name is not cached, 204 when the cache
// no longer exists.
ResultCode ReleaseCachedFile(std::string_view name);
// The exit procedure: writes back every modified entry and ends the cache.
// A file that cannot be written is reported on the console, or, when its
// directory is a home that cannot be written, once for the run
// (HomeWriteFailed).
void FlushFileCache();

}  // namespace quillet

#endif  // QUILLET_STORAGE_FILE_CACHE_H_
