// The four logged kinds share one road (ShowLogged): colour, the console form
// through the virtual WriteLn, the colour put back, then the log records.
// ShowPlain and Progress write through WriteOutLn and WriteOut directly, so a
// class that replaces WriteLn does not change them.
#include "console/messenger.h"

#include <string>

#include "console/console_start.h"
#include "console/log_files.h"
#include "console/message_catalogue.h"
#include "console/progress_line.h"
#include "console/quiet_console.h"
#include "console_seam/console_device.h"
#include "console_seam/console_writer.h"
#include "text/date_time.h"
#include "text/short_text.h"

namespace quillet {
namespace {

enum class EmptyText { kRecorded, kNotRecorded };
enum class ErrorLog { kAlso, kNot };

std::string RecordText(std::string_view text) {
  std::string record = TimeStamp();
  record += ' ';
  record += text;
  CutShort(record);
  return record;
}

// The road of the four logged kinds.
void ShowLogged(Messenger& messenger, std::string_view text, std::string_view console_form,
                std::uint8_t color, std::uint8_t level, EmptyText empty, ErrorLog error_log) {
  messenger.SaveColor();
  Device().SetTextColor(color);
  messenger.WriteLn(console_form);
  messenger.RestoreColor();
  if (text.empty() && empty == EmptyText::kNotRecorded) return;
  if (messenger.LogFlag()) LogRecord(RecordText(text), level);
  if (error_log == ErrorLog::kAlso && messenger.ErrorLogFlag()) {
    ErrorLogRecord(RecordText(text));
  }
}

}  // namespace

std::string RepeatChar(char byte, int count) {
  if (count < 0) count = 0;
  if (count > static_cast<int>(kShortTextMax)) count = static_cast<int>(kShortTextMax);
  return std::string(static_cast<std::size_t>(count), byte);
}

Messenger::Messenger(bool log_flag, bool error_log_flag)
    : log_flag_(log_flag), error_log_flag_(error_log_flag) {
  SaveColor();
}

Messenger::~Messenger() = default;

void Messenger::Write(std::string_view text) { WriteOut(text); }

void Messenger::WriteLn(std::string_view text) { WriteOutLn(text); }

void Messenger::Progress(std::int32_t current, std::int32_t total) {
  // Nothing to draw where the console shows no progress line (the line and
  // its carriage returns never go into a file or pipe), or for counts that
  // are no progress at all.
  TextSink* const sink = ProgressSink();
  if (sink == nullptr || total <= 0) return;
  SaveColor();
  const ProgressText line = ProgressLine(current, total, Device().Columns());
  sink->Write(line.counts);
  if (!line.bar.empty()) sink->Write(line.bar);
  RestoreColor();
}

void Messenger::ProgressCount(std::int32_t current) {
  TextSink* const sink = ProgressSink();
  if (sink != nullptr) sink->Write(LineCountLine(current, Device().Columns()));
}

void Messenger::ShowInfo(std::string_view text) {
  ShowLogged(*this, text, text, kWhite, kLogInfo, EmptyText::kNotRecorded, ErrorLog::kNot);
}

void Messenger::ShowDetail(std::string_view text) {
  std::string form = "   ";
  form += text;
  CutShort(form);
  ShowLogged(*this, text, form, kLightGray, kLogDetail, EmptyText::kNotRecorded, ErrorLog::kNot);
}

void Messenger::ShowWarning(std::string_view text) {
  ShowLogged(*this, text, text, kYellow, kLogWarning, EmptyText::kNotRecorded, ErrorLog::kNot);
}

void Messenger::ShowError(std::string_view text) {
  const ErrorText shown;
  ShowLogged(*this, text, text, kLightRed, kLogError, EmptyText::kRecorded, ErrorLog::kAlso);
}

void Messenger::ShowPlain(std::string_view text) {
  SaveColor();
  Device().SetTextColor(kLightGray);
  WriteOutLn(text);
  RestoreColor();
}

void Messenger::ShowBreakNotice() {
  ShowPlain("");
  ShowError(CatalogueText("CBrk", "RUS"));
}

void Messenger::SaveColor() { saved_attr_ = Device().TextAttr(); }

void Messenger::RestoreColor() {
  Device().SetTextColor(static_cast<std::uint8_t>(saved_attr_ % 16));
  // Bits 4-6 are the background; the blink bit is not put back.
  Device().SetTextBackground(static_cast<std::uint8_t>(saved_attr_ / 16 % 8));
}

}  // namespace quillet
