// The emulator follows the terminal's rules where the console layer relies
// on them: a character written into the last column leaves the cursor there
// with a wrap pending, and only the next character wraps; a line feed on
// the bottom row of the scroll region scrolls the region and nothing else;
// setting the region homes the cursor. Text between two controls is put as
// one run, so that a redrawn row costs one or two console calls.
#include "platform/console_vt.h"

#include <algorithm>

namespace quillet::platform {
namespace {

constexpr char kEsc = '\x1b';
constexpr int kTabWidth = 8;

// ANSI colour numbers order their bits red, green, blue; the PC's (and the
// console's) blue, green, red.
std::uint16_t PcColor(int ansi) {
  return static_cast<std::uint16_t>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2));
}

}  // namespace

ConsoleVt::ConsoleVt(ConsoleCells& cells, std::uint16_t default_attr)
    : cells_(cells), default_attr_(default_attr), attr_(default_attr) {
  columns_ = std::max(cells_.Columns(), 1);
  rows_ = std::max(cells_.Rows(), 1);
}

void ConsoleVt::Locate(int column, int row) {
  column_ = column;
  row_ = row;
  wrap_pending_ = false;
  ClampCursor();
}

void ConsoleVt::ClampCursor() {
  column_ = std::clamp(column_, 1, columns_);
  row_ = std::clamp(row_, 1, rows_);
}

void ConsoleVt::Feed(std::string_view bytes) {
  FollowConsoleSize();
  for (const char byte : bytes) Take(static_cast<unsigned char>(byte));
  FlushRun();
  cells_.MoveCursor(column_, row_);
}

// A console whose window was resized keeps the cursor and a scroll region
// that still fits.
void ConsoleVt::FollowConsoleSize() {
  const int columns = std::max(cells_.Columns(), 1);
  const int rows = std::max(cells_.Rows(), 1);
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  if (bottom_ > rows_) top_ = bottom_ = 0;
  ClampCursor();
}

void ConsoleVt::Take(unsigned char byte) {
  switch (state_) {
    case State::kText:
      TakeText(byte);
      break;
    case State::kEscape:
      TakeEscape(byte);
      break;
    case State::kControl:
      TakeControl(byte);
      break;
    case State::kUtf8:
      TakeUtf8(byte);
      break;
  }
}

void ConsoleVt::TakeText(unsigned char byte) {
  if (byte >= 0xC0 && byte <= 0xF7) {
    StartUtf8(byte);
  } else if (byte >= 0x80) {
    Text(u'\uFFFD');  // a byte that begins no character
  } else if (byte >= 0x20 && byte != 0x7F) {
    Text(static_cast<char16_t>(byte));
  } else {
    ControlCharacter(byte);
  }
}

// Only ESC [ begins a sequence the console layer sends; ESC and any other
// byte are dropped together.
void ConsoleVt::TakeEscape(unsigned char byte) {
  state_ = byte == '[' ? State::kControl : State::kText;
  parameters_.clear();
}

// Parameter and intermediate bytes are collected up to the final byte; any
// other byte (CAN, SUB, a control) cancels the sequence.
void ConsoleVt::TakeControl(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x3F) {
    parameters_ += static_cast<char>(byte);
    return;
  }
  state_ = State::kText;
  if (byte >= 0x40 && byte <= 0x7E) Control(static_cast<char>(byte));
}

void ConsoleVt::StartUtf8(unsigned char byte) {
  utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  code_ = byte & (0x3F >> utf8_left_);
  state_ = State::kUtf8;
}

// A byte that does not continue the character shows the character as cut
// short and counts anew.
void ConsoleVt::TakeUtf8(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::kText;
    Text(u'\uFFFD');
    TakeText(byte);
    return;
  }
  code_ = (code_ << 6) | (byte & 0x3F);
  if (--utf8_left_ > 0) return;
  state_ = State::kText;
  PutCharacter(code_);
}

// One cell a UTF-16 unit, as the console keeps them: a character beyond
// the first plane takes a surrogate pair.
void ConsoleVt::PutCharacter(char32_t code) {
  if (code < 0x10000) {
    Text(static_cast<char16_t>(code));
    return;
  }
  const char32_t v = code - 0x10000;
  Text(static_cast<char16_t>(0xD800 + (v >> 10)));
  Text(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

void ConsoleVt::ControlCharacter(unsigned char byte) {
  FlushRun();
  switch (byte) {
    case '\r':
      column_ = 1;
      wrap_pending_ = false;
      break;
    case '\n':
      wrap_pending_ = false;
      LineFeed();
      break;
    case '\b':
      if (column_ > 1) --column_;
      wrap_pending_ = false;
      break;
    case '\t':
      column_ = std::min(columns_, (column_ - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
      break;
    case '\a':
      cells_.Bell();
      break;
    case kEsc:
      state_ = State::kEscape;
      break;
    default:
      break;  // other controls show nothing
  }
}

void ConsoleVt::Text(char16_t unit) {
  if (wrap_pending_) {
    FlushRun();
    column_ = 1;
    wrap_pending_ = false;
    LineFeed();
  }
  if (run_.empty()) run_column_ = column_;
  run_ += unit;
  if (column_ < columns_) {
    ++column_;
  } else {
    wrap_pending_ = true;
  }
}

void ConsoleVt::FlushRun() {
  if (run_.empty()) return;
  cells_.Put(run_column_, row_, run_, attr_);
  run_.clear();
}

void ConsoleVt::LineFeed() {
  if (row_ == Bottom()) {
    cells_.ScrollUp(Top(), Bottom(), attr_);
  } else if (row_ < rows_) {
    ++row_;
  }
}

int ConsoleVt::Parameter(std::size_t index, int fallback) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = parameters_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  int value = 0;
  bool any = false;
  for (std::size_t i = start; i < parameters_.size() && parameters_[i] != ';'; ++i) {
    const char c = parameters_[i];
    if (c < '0' || c > '9') continue;
    value = std::min(value * 10 + (c - '0'), 9999);
    any = true;
  }
  return any ? value : fallback;
}

void ConsoleVt::Control(char final_byte) {
  FlushRun();
  if (!parameters_.empty() && parameters_[0] == '?') {
    PrivateMode(final_byte);
    return;
  }
  wrap_pending_ = false;
  switch (final_byte) {
    case 'm':
      SelectGraphics();
      break;
    case 'H':
    case 'f':
      MoveTo();
      break;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      MoveBy(final_byte);
      break;
    case 'r':
      SetScrollRegion();
      break;
    case 'K':
      EraseInLine();
      break;
    case 'J':
      EraseInDisplay();
      break;
    default:
      break;  // a sequence the console layer does not send
  }
}

// Of the private modes only the cursor's (25) has a console counterpart.
void ConsoleVt::PrivateMode(char final_byte) {
  if (Parameter(0, 0) == 25 && (final_byte == 'h' || final_byte == 'l')) {
    cells_.ShowCursor(final_byte == 'h');
  }
}

void ConsoleVt::MoveTo() {
  row_ = Parameter(0, 1);
  column_ = Parameter(1, 1);
  ClampCursor();
}

// Up, down, forward and back, stopping at the screen's edge.
void ConsoleVt::MoveBy(char final_byte) {
  const int count = CountParameter();
  switch (final_byte) {
    case 'A':
      row_ = std::max(row_ - count, 1);
      break;
    case 'B':
      row_ = std::min(row_ + count, rows_);
      break;
    case 'C':
      column_ = std::min(column_ + count, columns_);
      break;
    default:
      column_ = std::max(column_ - count, 1);
      break;
  }
}

// A region of every row is no region; one of fewer than two rows is
// refused, except that no parameters at all reset it. The cursor goes home
// either way.
void ConsoleVt::SetScrollRegion() {
  const int top = std::max(Parameter(0, 1), 1);
  const int bottom = std::min(Parameter(1, rows_), rows_);
  if (top < bottom) {
    top_ = top;
    bottom_ = bottom;
    if (top_ == 1 && bottom_ == rows_) top_ = bottom_ = 0;
  } else if (parameters_.empty()) {
    top_ = bottom_ = 0;
  }
  column_ = row_ = 1;
}

// 0: from the cursor to the end of the line, 1: from its start to the
// cursor, 2: the whole line.
void ConsoleVt::EraseInLine() {
  const int mode = Parameter(0, 0);
  const int from = mode == 0 ? column_ : 1;
  const int to = mode == 1 ? column_ : columns_;
  cells_.Erase(from, row_, to - from + 1, attr_);
}

// As EraseInLine, from the cursor to the screen's end, from its start to
// the cursor, or the whole screen.
void ConsoleVt::EraseInDisplay() {
  const int mode = Parameter(0, 0);
  const int from_row = mode == 0 ? row_ : 1;
  const int to_row = mode == 1 ? row_ : rows_;
  for (int row = from_row; row <= to_row; ++row) {
    const int from = row == row_ && mode == 0 ? column_ : 1;
    const int to = row == row_ && mode == 1 ? column_ : columns_;
    cells_.Erase(from, row, to - from + 1, attr_);
  }
}

void ConsoleVt::SelectGraphics() {
  const auto count =
      static_cast<std::size_t>(std::count(parameters_.begin(), parameters_.end(), ';')) + 1;
  for (std::size_t index = 0; index < count; ++index) SelectGraphic(Parameter(index, 0));
}

// Blinking (5) and the rest have no console attribute.
void ConsoleVt::SelectGraphic(int code) {
  const auto foreground = [this](int color) {
    attr_ = static_cast<std::uint16_t>((attr_ & ~0x0F) | color);
  };
  const auto background = [this](int color) {
    attr_ = static_cast<std::uint16_t>((attr_ & ~0xF0) | color);
  };
  if (code == 0) {
    attr_ = default_attr_;
  } else if (code >= 30 && code <= 37) {
    foreground(PcColor(code - 30));
  } else if (code >= 90 && code <= 97) {
    foreground(PcColor(code - 90) | 0x08);
  } else if (code == 39) {
    foreground(default_attr_ & 0x0F);
  } else if (code >= 40 && code <= 47) {
    background(PcColor(code - 40) << 4);
  } else if (code == 49) {
    background(default_attr_ & 0xF0);
  }
}

}  // namespace quillet::platform
