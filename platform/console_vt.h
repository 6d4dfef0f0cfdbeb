// ConsoleVt: the VT100/xterm subset that the console layer sends, carried out
// on a screen of character cells such as the Windows console's.
//
// The console layer draws for a terminal: UTF-8 text, CR, LF, BS, TAB and
// BEL, SGR colours, cursor addressing, a scroll region, erasing in the line
// and on the screen, and showing the cursor. A console that takes no escape
// sequences (the Windows console before Windows 10, or with virtual terminal
// processing off) gets the same picture through this class: it keeps the
// cursor, the pending wrap at the right edge, the scroll region and the
// attribute as a terminal does, and tells a ConsoleCells what to change.
// Text lands in cells without the console's own wrapping and scrolling, so
// that the bottom row (the progress line) stays where it is.
//
// Colours are the PC's attribute bits, which are the Windows console's own:
// blue 1, green 2, red 4, bright 8, the background in bits 4 to 6. SGR 0,
// 39 and 49 stand for the colours the console had when it was opened.
#ifndef QUILLET_PLATFORM_CONSOLE_VT_H_
#define QUILLET_PLATFORM_CONSOLE_VT_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::platform {

// The visible cells of a console; rows and columns count from 1.
class ConsoleCells {
 public:
  virtual ~ConsoleCells() = default;
  virtual int Columns() = 0;
  virtual int Rows() = 0;
  // Shows `text` (UTF-16, one unit a cell, within the row) from `column` on.
  virtual void Put(int column, int row, std::u16string_view text, std::uint16_t attr) = 0;
  // Moves rows top + 1 to bottom up by one and blanks row bottom in `attr`.
  // A scroll of every row lets the top row go into the console's history.
  virtual void ScrollUp(int top, int bottom, std::uint16_t attr) = 0;
  // Blanks `count` cells from `column` on in `attr`.
  virtual void Erase(int column, int row, int count, std::uint16_t attr) = 0;
  virtual void MoveCursor(int column, int row) = 0;
  virtual void ShowCursor(bool visible) = 0;
  virtual void Bell() = 0;
};

class ConsoleVt {
 public:
  // `cells` is not owned. `default_attr` is the console's attribute at the
  // start: what SGR 0 goes back to.
  ConsoleVt(ConsoleCells& cells, std::uint16_t default_attr);

  // Carries out `bytes`; an escape sequence or UTF-8 character cut at the end
  // is completed by the next call. The cursor is placed once, at the end.
  void Feed(std::string_view bytes);

  // Takes the console's own cursor position (where earlier text left it).
  void Locate(int column, int row);

  int column() const { return column_; }
  int row() const { return row_; }
  std::uint16_t attr() const { return attr_; }

 private:
  // What the bytes read so far have begun: text, an escape sequence (ESC
  // read), a control sequence (ESC [ read, its parameters being collected),
  // or a UTF-8 character whose further bytes are to come.
  enum class State { kText, kEscape, kControl, kUtf8 };

  void FollowConsoleSize();
  void Take(unsigned char byte);
  void TakeText(unsigned char byte);
  void TakeEscape(unsigned char byte);
  void TakeControl(unsigned char byte);
  void TakeUtf8(unsigned char byte);
  void StartUtf8(unsigned char byte);
  void PutCharacter(char32_t code);
  void ControlCharacter(unsigned char byte);

  void Text(char16_t unit);
  void FlushRun();
  void LineFeed();

  // The control sequences, by their final byte.
  void Control(char final_byte);
  void PrivateMode(char final_byte);
  void MoveTo();
  void MoveBy(char final_byte);
  void SetScrollRegion();
  void EraseInLine();
  void EraseInDisplay();
  void SelectGraphics();
  void SelectGraphic(int code);

  int Parameter(std::size_t index, int fallback) const;
  // A count parameter: 1 when it is missing or 0.
  int CountParameter() const { return std::max(Parameter(0, 1), 1); }
  void ClampCursor();
  int Top() const { return top_ > 0 ? top_ : 1; }
  int Bottom() const { return bottom_ > 0 ? bottom_ : rows_; }

  ConsoleCells& cells_;
  std::uint16_t default_attr_;
  std::uint16_t attr_;
  int columns_ = 80;
  int rows_ = 25;
  int column_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  int top_ = 0;  // the scroll region; 0: every row
  int bottom_ = 0;
  State state_ = State::kText;
  std::string parameters_;  // of the control sequence being read
  char32_t code_ = 0;       // of the UTF-8 character being read
  int utf8_left_ = 0;
  std::u16string run_;  // text not yet put, from run_column_ on
  int run_column_ = 0;
};

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_CONSOLE_VT_H_
