// The log buffers live from LogStart to LogFlush. Records that come after
// the flush (from exit procedures that run later) find no buffer and are
// dropped, as the files have been written by then.
#include "console/log_files.h"

#include "console_seam/console_writer.h"
#include "ending/error_text.h"
#include "ending/exit_registry.h"
#include "lists/line_list.h"
#include "platform/file_system.h"
#include "storage/line_appender.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "text/cp866_literal.h"
#include "text/short_text.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

std::string log_file_name;
std::string error_log_file_name;
LineListVar log_buffer;
LineListVar error_log_buffer;
// Set when LogFlush could not be registered: no buffer would ever be
// written, so each record is appended at once.
bool append_at_once = false;

// "<what> (<error text>) <object><name>!", a bounded console text.
std::string FailureText(std::string_view what, ResultCode code, std::string_view object,
                        std::string_view name) {
  std::string text(what);
  text += " (";
  text += ResultText(code);
  text += ") ";
  text += object;
  text += name;
  text += '!';
  CutShort(text);
  return text;
}

// Appends the buffer's lines to the file in one write under its lock, so
// that the records of two instances ending at once never interleave; the
// write's result.
ResultCode AppendBuffer(const std::string& name, LineListVar& buffer) {
  if (buffer == nullptr || buffer->Count() == 0) return 0;
  LineAppender appender(name);
  return appender.Append(buffer.get());
}

void Record(LineListVar& buffer, const std::string& name, std::string_view text) {
  if (kLogImmediate || append_at_once) {
    AppendRecord(name, text);
  } else if (buffer != nullptr) {
    buffer->AddLine(text);
  }
}

}  // namespace

void LogStart() {
  LogStartAt(DefaultLogFileName(), DefaultErrorLogFileName());
  append_at_once = AddExitProc(&LogFlush) != kExitProcRegistered;
}

std::string DefaultLogFileName() { return ChangeExt(HomeProgramPath(), ".log"); }

std::string DefaultErrorLogFileName() { return ChangeExt(HomeProgramPath(), ".err"); }

void LogStartAt(std::string_view log_file, std::string_view error_log_file) {
  log_file_name = log_file;
  error_log_file_name = error_log_file;
  NewList(log_buffer);
  NewList(error_log_buffer);
}

void LogRecord(std::string_view text, std::uint8_t level) {
  if (!kLogEnabled || level > kLogMaxLevel) return;
  Record(log_buffer, log_file_name, text);
}

void ErrorLogRecord(std::string_view text) {
  if (!kErrorLogEnabled) return;
  Record(error_log_buffer, error_log_file_name, text);
}

void AppendRecord(std::string_view file_name, std::string_view text) {
  const auto report = [file_name](const std::string& message) {
    WriteOutLn(message);
    if (file_name != error_log_file_name) ErrorLogRecord(message);
  };
  platform::HostFile file;
  // Opening for appending creates a missing file; an existing one is never
  // created anew, which would wipe it.
  std::int16_t code = platform::OpenHostFile(file_name, platform::HostOpen::kAppend, file);
  if (code != 0 && HomeWriteFailed(file_name, code)) return;
  if (code != 0) {
    report(FailureText("Ошибка открытия"_cp866, code, "log-файла "_cp866, file_name));
    return;
  }
  std::string line(text);
  line += kCrLf;
  code = platform::AppendWhole(file, line);
  if (code != 0 && !HomeWriteFailed(file_name, code)) {
    report(FailureText("Ошибка записи"_cp866, code, "log-record в файл "_cp866, file_name));
  }
  (void)platform::CloseHostFile(file);
}

void LogFlush() {
  const ResultCode log_code = AppendBuffer(log_file_name, log_buffer);
  if (log_code != 0 && !HomeWriteFailed(log_file_name, log_code)) {
    const std::string message =
        FailureText("Ошибка записи"_cp866, log_code, "протокола в файл "_cp866, log_file_name);
    WriteOutLn(message);
    ErrorLogRecord(message);
  }
  if (log_buffer != nullptr) FreeList(log_buffer);

  const ResultCode error_code = AppendBuffer(error_log_file_name, error_log_buffer);
  if (error_code != 0 && !HomeWriteFailed(error_log_file_name, error_code)) {
    WriteOutLn(FailureText("Ошибка записи"_cp866, error_code, "протокола ошибок в файл "_cp866,
                           error_log_file_name));
  }
  if (error_log_buffer != nullptr) FreeList(error_log_buffer);
}

std::string LogFileName() { return log_file_name; }
std::string ErrorLogFileName() { return error_log_file_name; }

}  // namespace quillet
