// The log buffers live from LogStart to LogFlush. Records that come after
// the flush (from exit procedures that run later) find no buffer and are
// dropped, as the files have been written by then.
//
// Records are code page 866 text. Each file takes them in its own form: a
// file that holds text already keeps the charset and line end it has (its
// head read as rule files are read: UTF-8 when it is valid UTF-8 with a
// character of two bytes or more, else code page 866; the line end of its
// first line); a new or empty file gets the console's charset and the
// host's line end, as the user's other text files have them.
#include "console/log_files.h"

#include "console/console_start.h"
#include "console/file_error.h"
#include "console_seam/console_writer.h"
#include "ending/error_report.h"
#include "ending/error_text.h"
#include "ending/exit_registry.h"
#include "lists/line_list.h"
#include "platform/file_system.h"
#include "platform/locale.h"
#include "storage/line_appender.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"
#include "text/short_text.h"
#include "text/shown_name.h"
#include "text/text_bytes.h"

namespace quillet {
namespace {

// How a log file takes its records: their charset and line end.
struct LogForm {
  Charset charset = Charset::kCp866;
  std::string line_end{kCrLf};
};

// How much of an existing file is read to tell its form.
constexpr std::size_t kFormHeadBytes = 64 * 1024;

std::string log_file_name;
std::string error_log_file_name;
LogForm log_form;
LogForm error_log_form;
LineListVar log_buffer;
LineListVar error_log_buffer;
// Set when LogFlush could not be registered: no buffer would ever be
// written, so each record is appended at once.
bool append_at_once = false;

// The failures of the log files, in the language of the reasons.
enum class Failure { kOpen, kWriteRecord, kWriteLog, kWriteErrorLog };

// "<what> (<error text>) <object><name>!", a bounded console text.
std::string FailureText(Failure failure, ResultCode code, std::string_view name) {
  struct Texts {
    std::string_view what;
    std::string_view object;
  };
  Texts texts;
  switch (failure) {
    case Failure::kOpen:
      texts = ErrorTextsInEnglish ? Texts{"Error opening", "log file "}
                                  : Texts{"Ошибка открытия"_cp866, "log-файла "_cp866};
      break;
    case Failure::kWriteRecord:
      texts = ErrorTextsInEnglish ? Texts{"Error writing", "log record to the file "}
                                  : Texts{"Ошибка записи"_cp866, "log-record в файл "_cp866};
      break;
    case Failure::kWriteLog:
      texts = ErrorTextsInEnglish ? Texts{"Error writing", "the log to the file "}
                                  : Texts{"Ошибка записи"_cp866, "протокола в файл "_cp866};
      break;
    case Failure::kWriteErrorLog:
      texts = ErrorTextsInEnglish ? Texts{"Error writing", "the error log to the file "}
                                  : Texts{"Ошибка записи"_cp866, "протокола ошибок в файл "_cp866};
      break;
  }
  std::string text(texts.what);
  text += " (";
  text += ResultText(code);
  text += ") ";
  text += texts.object;
  text += ShownFileName(name);
  text += '!';
  CutShort(text);
  return text;
}

// The head of the file `name`, cut after its last whole line; empty when
// the file is missing, empty or cannot be read.
std::string FileHead(std::string_view name) {
  platform::HostFile file;
  if (platform::OpenHostFile(name, platform::HostOpen::kReadRegular, file) != 0) return {};
  std::string head(kFormHeadBytes, '\0');
  std::size_t size = 0;
  while (size < head.size()) {
    std::size_t got = 0;
    if (platform::ReadHostFile(file, head.data() + size, head.size() - size, got) != 0 ||
        got == 0) {
      break;
    }
    size += got;
  }
  (void)platform::CloseHostFile(file);
  head.resize(size);
  // A character cut at the end of the head would make valid UTF-8 look
  // invalid: only whole lines count.
  if (size == kFormHeadBytes) {
    const std::size_t last_end = head.find_last_of("\r\n");
    head.resize(last_end == std::string::npos ? 0 : last_end + 1);
  }
  return head;
}

LogForm FormOf(std::string_view name) {
  LogForm form;
  const std::string head = FileHead(name);
  if (head.empty()) {
    form.charset = ConsoleTextCharset();
    form.line_end = platform::HostLineEnd();
    return form;
  }
  form.charset = DetectCharset(head);
  const std::size_t end = head.find_first_of("\r\n");
  if (end == std::string::npos) {
    form.line_end = platform::HostLineEnd();
  } else if (head[end] == '\n') {
    form.line_end = "\n";
  } else {
    form.line_end = end + 1 < head.size() && head[end + 1] == '\n' ? "\r\n" : "\r";
  }
  return form;
}

// `text` (code page 866) and the line end as the file of `form` takes it.
void AppendInForm(const LogForm& form, std::string_view text, std::string& out) {
  AppendFromCp866(text, form.charset, out);
  out += form.line_end;
}

// Appends the buffer's lines to the file in its form, in one write under
// its lock, so that the records of two instances ending at once never
// interleave; the write's result.
ResultCode AppendBuffer(const std::string& name, LineListVar& buffer) {
  if (buffer == nullptr || buffer->Count() == 0) return 0;
  const LogForm form = FormOf(name);
  std::string bytes;
  for (std::int32_t p = 1; p <= buffer->Count(); ++p) AppendInForm(form, buffer->GetLine(p), bytes);
  LineAppender appender(name);
  return appender.AppendBytes(bytes);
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
  // The report of a run-time error goes into the error log's file: in its
  // form, which is told now, while the program is sound.
  const LogForm form = FormOf(error_log_file_name);
  SetErrorReportForm(form.charset, form.line_end);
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
    report(FailureText(Failure::kOpen, code, file_name));
    return;
  }
  std::string line;
  AppendInForm(FormOf(file_name), text, line);
  code = platform::AppendWhole(file, line);
  if (code != 0 && !HomeWriteFailed(file_name, code)) {
    report(FailureText(Failure::kWriteRecord, code, file_name));
  }
  (void)platform::CloseHostFile(file);
}

void LogFlush() {
  const ResultCode log_code = AppendBuffer(log_file_name, log_buffer);
  if (log_code != 0 && !HomeWriteFailed(log_file_name, log_code)) {
    const std::string message = FailureText(Failure::kWriteLog, log_code, log_file_name);
    WriteOutLn(message);
    ErrorLogRecord(message);
  }
  if (log_buffer != nullptr) FreeList(log_buffer);

  const ResultCode error_code = AppendBuffer(error_log_file_name, error_log_buffer);
  if (error_code != 0 && !HomeWriteFailed(error_log_file_name, error_code)) {
    WriteOutLn(FailureText(Failure::kWriteErrorLog, error_code, error_log_file_name));
  }
  if (error_log_buffer != nullptr) FreeList(error_log_buffer);
}

std::string LogFileName() { return log_file_name; }
std::string ErrorLogFileName() { return error_log_file_name; }

}  // namespace quillet
