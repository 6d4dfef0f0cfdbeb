// The log file and the error log: append-only text files in the program's
// home ("<program>.log" and "<program>.err").
//
// Records are collected in memory while the program runs and appended to
// their files in one go by LogFlush, an exit procedure: a run adds its
// records after everything else has finished writing to the console, and a
// run without records leaves both files untouched. A record is one line,
// exactly as the caller formed it (the Messenger gives it the time stamp).
// A file that holds text keeps its charset and line end; a new one takes
// the console's charset and the host's line end (LF on POSIX).
#ifndef QUILLET_CONSOLE_LOG_FILES_H_
#define QUILLET_CONSOLE_LOG_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Levels: a smaller number is more important.
inline constexpr std::uint8_t kLogError = 1;
inline constexpr std::uint8_t kLogWarning = 3;
inline constexpr std::uint8_t kLogInfo = 5;
inline constexpr std::uint8_t kLogDetail = 7;

inline constexpr bool kLogEnabled = true;
inline constexpr bool kErrorLogEnabled = true;
// Records wait for the end of the run; true would append each at once.
inline constexpr bool kLogImmediate = false;
// The highest level the log file takes.
inline constexpr std::uint8_t kLogMaxLevel = 9;

// Start-up step: takes the two default file names, creates the two buffers
// and registers LogFlush as an exit procedure. When the program is ending
// already and LogFlush cannot be registered, each record is appended to its
// file at once instead.
void LogStart();

// The files LogStart writes to: "<program>.log" and "<program>.err" in the
// program's home.
std::string DefaultLogFileName();
std::string DefaultErrorLogFileName();

// A record of `level` for the log file; dropped above kLogMaxLevel and after
// LogFlush has run.
void LogRecord(std::string_view text, std::uint8_t level);
// A record for the error log; dropped after LogFlush has run.
void ErrorLogRecord(std::string_view text);

// Appends `text` and a line end to the file at once, creating the file when
// missing. A failure is shown on the console (in the language of the
// reasons, ending/error_text.h) and, unless the file
// is the error log itself, passed to ErrorLogRecord; a failure of a home that
// cannot be written is shown once for the run instead (HomeWriteFailed).
void AppendRecord(std::string_view file_name, std::string_view text);

// The exit procedure: appends each buffer's records to its file and frees
// the buffers. A log file that cannot be written is reported on the console;
// for the log file also in the error log, which is written after it. When
// the home itself cannot be written, that is shown once instead.
void LogFlush();

std::string LogFileName();
std::string ErrorLogFileName();
// LogStart with the two given file names in place of those in the home,
// and no exit procedure: tests call LogFlush themselves.
void LogStartAt(std::string_view log_file, std::string_view error_log_file);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_LOG_FILES_H_
