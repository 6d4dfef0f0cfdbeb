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
  const int columns = std::max(cells_.Columns(), 1);
  const int rows = std::max(cells_.Rows(), 1);
  if (columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    if (bottom_ > rows_) top_ = bottom_ = 0;
    ClampCursor();
  }
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (state_ == State::kEscape) {
      state_ = c == '[' ? State::kControl : State::kText;
      parameters_.clear();
      continue;
    }
    if (state_ == State::kControl) {
      if (c >= 0x20 && c <= 0x3F) {
        parameters_ += static_cast<char>(c);
        continue;
      }
      state_ = State::kText;
      if (c >= 0x40 && c <= 0x7E) Control(static_cast<char>(c));
      // Any other byte (CAN, SUB, a control) cancels the sequence.
      continue;
    }
    if (utf8_left_ > 0) {
      if ((c & 0xC0) == 0x80) {
        code_ = (code_ << 6) | (c & 0x3F);
        if (--utf8_left_ == 0) {
          if (code_ >= 0x10000) {
            const char32_t v = code_ - 0x10000;
            Text(static_cast<char16_t>(0xD800 + (v >> 10)));
            Text(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
          } else {
            Text(static_cast<char16_t>(code_));
          }
        }
        continue;
      }
      utf8_left_ = 0;
      Text(u'\uFFFD');  // a character cut short; the byte counts anew
    }
    if (c >= 0xC0 && c <= 0xF7) {
      utf8_left_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      code_ = c & (0x3F >> utf8_left_);
      continue;
    }
    if (c >= 0x80) {
      Text(u'\uFFFD');
      continue;
    }
    if (c >= 0x20 && c != 0x7F) {
      Text(static_cast<char16_t>(c));
      continue;
    }
    FlushRun();
    switch (c) {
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
  FlushRun();
  cells_.MoveCursor(column_, row_);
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
  const bool is_private = !parameters_.empty() && parameters_[0] == '?';
  if (is_private) {
    if (Parameter(0, 0) == 25 && (final_byte == 'h' || final_byte == 'l')) {
      cells_.ShowCursor(final_byte == 'h');
    }
    return;
  }
  wrap_pending_ = false;
  switch (final_byte) {
    case 'm':
      SelectGraphics();
      break;
    case 'H':
    case 'f':
      row_ = Parameter(0, 1);
      column_ = Parameter(1, 1);
      ClampCursor();
      break;
    case 'A':
      row_ = std::max(row_ - std::max(Parameter(0, 1), 1), 1);
      break;
    case 'B':
      row_ = std::min(row_ + std::max(Parameter(0, 1), 1), rows_);
      break;
    case 'C':
      column_ = std::min(column_ + std::max(Parameter(0, 1), 1), columns_);
      break;
    case 'D':
      column_ = std::max(column_ - std::max(Parameter(0, 1), 1), 1);
      break;
    case 'r': {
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
      break;
    }
    case 'K': {
      const int mode = Parameter(0, 0);
      const int from = mode == 0 ? column_ : 1;
      const int to = mode == 1 ? column_ : columns_;
      cells_.Erase(from, row_, to - from + 1, attr_);
      break;
    }
    case 'J': {
      const int mode = Parameter(0, 0);
      const int from_row = mode == 0 ? row_ : 1;
      const int to_row = mode == 1 ? row_ : rows_;
      for (int row = from_row; row <= to_row; ++row) {
        const int from = row == row_ && mode == 0 ? column_ : 1;
        const int to = row == row_ && mode == 1 ? column_ : columns_;
        cells_.Erase(from, row, to - from + 1, attr_);
      }
      break;
    }
    default:
      break;  // a sequence the console layer does not send
  }
}

void ConsoleVt::SelectGraphics() {
  std::size_t index = 0;
  do {
    const int code = Parameter(index, 0);
    if (code == 0) {
      attr_ = default_attr_;
    } else if (code >= 30 && code <= 37) {
      attr_ = static_cast<std::uint16_t>((attr_ & ~0x0F) | PcColor(code - 30));
    } else if (code >= 90 && code <= 97) {
      attr_ = static_cast<std::uint16_t>((attr_ & ~0x0F) | PcColor(code - 90) | 0x08);
    } else if (code == 39) {
      attr_ = static_cast<std::uint16_t>((attr_ & ~0x0F) | (default_attr_ & 0x0F));
    } else if (code >= 40 && code <= 47) {
      attr_ = static_cast<std::uint16_t>((attr_ & ~0xF0) | (PcColor(code - 40) << 4));
    } else if (code == 49) {
      attr_ = static_cast<std::uint16_t>((attr_ & ~0xF0) | (default_attr_ & 0xF0));
    }
    // Blinking (5) and the rest have no console attribute.
    ++index;
  } while (index <=
           static_cast<std::size_t>(std::count(parameters_.begin(), parameters_.end(), ';')));
}

}  // namespace quillet::platform
