// The Messenger: the one object through which the program shows messages.
//
// Each kind has its colour; the logged kinds are mirrored into the log files
// with a time stamp and a level. A class derived from Messenger that replaces
// WriteLn changes the four logged kinds (they write through it) but not
// ShowPlain or Progress.
#ifndef QUILLET_CONSOLE_MESSENGER_H_
#define QUILLET_CONSOLE_MESSENGER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class Messenger {
 public:
  // Init: stores the two flags, then SaveColor.
  Messenger(bool log_flag, bool error_log_flag);
  // Done.
  virtual ~Messenger();

  virtual void Write(std::string_view text);
  virtual void WriteLn(std::string_view text);
  // The progress line; 1 <= current <= total.
  virtual void Progress(std::int32_t current, std::int32_t total);
  // The progress line of an input whose length is not known up front (a
  // stream): the lines read so far, "\r" + count + " lines read".
  virtual void ProgressCount(std::int32_t current);
  virtual void ShowInfo(std::string_view text);     // white, log level 5
  virtual void ShowDetail(std::string_view text);   // light grey, 3 blanks, level 7
  virtual void ShowWarning(std::string_view text);  // yellow, level 3
  virtual void ShowError(std::string_view text);    // light red, level 1 + error log
  virtual void ShowPlain(std::string_view text);    // light grey, not logged
  virtual void ShowBreakNotice();
  virtual void SaveColor();
  virtual void RestoreColor();

  bool LogFlag() const { return log_flag_; }
  bool ErrorLogFlag() const { return error_log_flag_; }
  std::uint16_t SavedAttr() const { return saved_attr_; }

 private:
  bool log_flag_;
  bool error_log_flag_;
  std::uint16_t saved_attr_ = 0;
};

// `count` copies of `byte` (count 0 to 255; outside that range the nearest).
std::string RepeatChar(char byte, int count);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_MESSENGER_H_
