// The last step of every run. ErrorDone is the last exit procedure: the log
// files and the cached files are on disk when it shows the final message, so
// that a report of a run-time error is the last thing the run leaves.
#include "ending/error_report.h"

#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "ending/error_text.h"
#include "ending/map_lookup.h"
#include "ending/run_time_errors.h"
#include "ending/termination.h"
#include "platform/file_system.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"
#include "text/date_time.h"
#include "text/number_text.h"
#include "text/short_text.h"

namespace quillet {

bool ErrorUseEnglish = false;
bool ErrorShowOnConsole = true;
bool ErrorWriteReport = true;
bool ErrorHideAddress = true;

namespace {

constexpr std::size_t kReportTextMax = 80;
constexpr std::size_t kMessageMax = 150;
constexpr int kBreakExitCode = 255;
constexpr int kLargestExitCode = 255;
constexpr int kTooLargeExitCode = 234;

// Never destroyed: the report is written at the end of the run, which may
// come after the destructors of static objects.
std::string& ReportFileName() {
  static auto* name = new std::string;
  return *name;
}

struct ReportForm {
  Charset charset = Charset::kCp866;
  std::string line_end = "\r\n";
};
ReportForm& Form() {
  static auto* form = new ReportForm;
  return *form;
}

// The texts of ErrorDone in its two languages.
struct FinalTexts {
  std::string_view reported_by;
  std::string_view error;
  std::string_view at;
  std::string_view line;
  std::string_view in;
  std::string_view stopped;
  std::string_view stopped_by;
  std::string_view normal;
  std::string_view inform;
  std::string_view press_enter;
  std::string_view exit_code;
};

constexpr FinalTexts kEnglish = {
    "reported by ErrorDone from unit Error",
    "ERROR ",
    "\" at ",
    "Line # ",
    " in ",
    "Program was stopped by <Ctrl-Break> !",
    "Program was stopped by ",
    "Normal shutdown. Exit code: ",
    "Please, inform author about this error!",
    "ERROR! Press <Enter> to exit...",
    " Exit code: ",
};

constexpr FinalTexts kRussian = {
    "сообщено ErrorDone из модуля Error"_cp866,
    "ОШИБКА "_cp866,
    "\" по адресу "_cp866,
    "Строка # "_cp866,
    " в модуле "_cp866,
    "Программа прервана по <Ctrl-Break> !"_cp866,
    "Программа прервана по "_cp866,
    "Нормальное завершение. Код завершения: "_cp866,
    "Пожалуйста, сообщите об ошибке автору программы!"_cp866,
    "ОШИБКА! Нажмите <Enter> для выхода..."_cp866,
    " Код завершения: "_cp866,
};

const FinalTexts& Texts() { return ErrorUseEnglish ? kEnglish : kRussian; }

std::string FinalMessage(const FinalTexts& texts, int exit_code, std::uint32_t address) {
  std::string message;
  if (address != 0) {
    const auto code = static_cast<std::int16_t>(exit_code);
    message = std::string(texts.error) + RealToStr(exit_code, 1) + ": \"" + ErrorText(code) +
              std::string(texts.at) + AddressToStr(address) + " !";
    std::string module;
    const std::int32_t line = MapLineOf("", address, module);
    message += std::string(platform::HostLineEnd()) + std::string(texts.line) + RealToStr(line, 1) +
               std::string(texts.in) + module;
  } else if (platform::StopSignal signal{};
             EndingBySignal(signal) && signal != platform::StopSignal::kInterrupt) {
    // An end request names its signal and the status the shell sees.
    message = std::string(texts.stopped_by) + platform::StopSignalName(signal) + "." +
              std::string(texts.exit_code) + RealToStr(exit_code, 1) + ".";
  } else if (exit_code == kBreakExitCode) {
    message = texts.stopped;
  } else {
    message = std::string(texts.normal) + RealToStr(exit_code, 1) + ".";
  }
  CutShort(message, kMessageMax);
  return message;
}

}  // namespace

void SetErrorReportFile(std::string_view name) { ReportFileName() = std::string(name); }

void SetErrorReportForm(Charset charset, std::string_view line_end) {
  Form().charset = charset;
  Form().line_end = line_end;
}

const std::string& ErrorReportFile() { return ReportFileName(); }

void ErrorStart() {
  platform::SaveSignalDispositions();
  // A file size limit then shows as a full disk, reported like one.
  platform::IgnoreFileSizeSignal();
  RunTimeErrorsStart();
}

void ReportError(std::int16_t code, std::string_view text, std::string_view place,
                 std::uint32_t address) {
  // The file functions leave no error state pending: there is none to clear
  // before or after.
  if (ReportFileName().empty()) return;
  std::string first = TimeStamp();
  if (code != 0) first += ", ERROR # " + RealToStr(code, 3);
  first += " : \"";
  first += code > 0 ? ErrorText(code) : std::string(CutView(text, kReportTextMax));
  first += "\"";
  if (address != 0) first += " at " + AddressToStr(address);
  std::string module;
  const std::int32_t line = MapLineOf("", address, module);
  const auto available = static_cast<double>(platform::AvailableMemory());
  std::string report;
  for (const std::string& report_line : {
           first,
           "WHERE: " + std::string(CutView(place, kReportTextMax)),
           "Line # " + RealToStr(line, 1) + " in module " + module,
           "FreeMem = " + RealToStr(available, 1) + "  MaxMemBlock = " + RealToStr(available, 1),
           std::string(80, '-'),
       }) {
    AppendFromCp866(report_line, Form().charset, report);
    report += Form().line_end;
  }
  // One append: the report is never interleaved with another writer's line.
  (void)platform::AppendToFile(ReportFileName(), report);
}

void ErrorDone() {
  const FinalTexts& texts = Texts();
  const std::uint32_t address = ErrorAddress();
  const bool run_time_error = address != 0;
  if (run_time_error && ErrorWriteReport) {
    ReportError(static_cast<std::int16_t>(ExitCode()), "", texts.reported_by, address);
  }
  const std::string message = FinalMessage(texts, ExitCode(), address);
  if (ErrorShowOnConsole) {
    WriteOutLn("");
    WriteOutLn(message);
    if (run_time_error) {
      ConsoleDevice& device = Device();
      device.SetTextColor(kRed);
      WriteOutLn(texts.inform);
      device.SetTextColor(kWhite);
      WriteOutLn(texts.press_enter);
      device.SetTextColor(kLightGray);
      if (platform::IsTerminal(platform::StandardStream::kInput)) device.ReadLine();
    }
  }
  if (ExitCode() > kLargestExitCode) SetExitCode(kTooLargeExitCode);
  platform::RestoreSignalDispositions();
  if (ErrorHideAddress) SetErrorAddress(0);
}

}  // namespace quillet
