#include "console/screen_model.h"

#include <algorithm>

#include "console/terminal_text.h"
#include "text/code_page.h"
#include "text/utf8.h"

namespace quillet {
namespace {

// More different scroll regions between two redraws than this is rare (the
// run scrolls its message rows, and at the end the whole screen); beyond it
// the renderer redraws instead.
constexpr std::size_t kHintsKept = 8;

}  // namespace

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)),
      continues_(static_cast<std::size_t>(rows_), false),
      right_(columns_),
      bottom_(rows_) {}

void ScreenModel::SetWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, columns_);
  right = std::clamp(right, 1, columns_);
  top = std::clamp(top, 1, rows_);
  bottom = std::clamp(bottom, 1, rows_);
  if (left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_column_ = left_;
  cursor_row_ = top_;
}

void ScreenModel::GotoXY(int column, int row) {
  const int x = left_ + column - 1;
  const int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  cursor_column_ = x;
  cursor_row_ = y;
}

void ScreenModel::ClearWindow(std::uint8_t attr) {
  const Cell blank{U' ', attr};
  for (int row = top_; row <= bottom_; ++row) {
    std::fill_n(&CellAt(left_, row), right_ - left_ + 1, blank);
    continues_[static_cast<std::size_t>(row - 1)] = false;
  }
  cursor_column_ = left_;
  cursor_row_ = top_;
}

void ScreenModel::ScrollWindowClear(std::uint8_t attr) {
  // The rows the cursor has passed are lines, also empty ones; below them
  // only rows holding text count (a line written without its end).
  int used = cursor_row_ - top_ + (cursor_column_ > left_ ? 1 : 0);
  for (int row = bottom_; row > top_ + used - 1; --row) {
    bool text = false;
    for (int column = left_; column <= right_ && !text; ++column) {
      text = CellAt(column, row).glyph != U' ';
    }
    if (text) {
      used = row - top_ + 1;
      break;
    }
  }
  for (int n = 0; n < used; ++n) ScrollUp(attr, false);
  ClearWindow(attr);
}

void ScreenModel::Write(std::string_view bytes, std::uint8_t attr) {
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    Take(value < 0x80 ? value : GlyphOf(value), attr);
  }
}

void ScreenModel::WriteIn(std::string_view bytes, Charset charset, std::uint8_t attr) {
  if (charset == Charset::kCp866) {
    Write(bytes, attr);
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t code = 0;
    if (charset == Charset::kKoi8r) {
      code = Koi8rCodePoint(static_cast<unsigned char>(bytes[at++]));
    } else {
      code = DecodeUtf8(bytes, at);
      if (code == kInvalidUtf8) code = GlyphOf(0x7F);
    }
    if (code >= 0x80 && !IsNarrowGlyph(code)) code = U'?';
    Take(code, attr);
  }
}

void ScreenModel::Take(char32_t code, std::uint8_t attr) {
  switch (code) {
    case U'\r':
      cursor_column_ = left_;
      return;
    case U'\n':
      // As a terminal takes the console's line end: the next row's start.
      cursor_column_ = left_;
      LineFeed(attr, false);
      return;
    case U'\b':
      if (cursor_column_ > left_) --cursor_column_;
      return;
    case U'\a':
      ++bells_;
      return;
    default:
      break;
  }
  if (code < 0x80) code = GlyphOf(static_cast<unsigned char>(code));
  CellAt(cursor_column_, cursor_row_) = Cell{code, attr};
  if (++cursor_column_ > right_) {
    cursor_column_ = left_;
    LineFeed(attr, true);
  }
}

void ScreenModel::LineFeed(std::uint8_t attr, bool wrapped) {
  if (cursor_row_ < bottom_) {
    ++cursor_row_;
    continues_[static_cast<std::size_t>(cursor_row_ - 1)] = wrapped;
  } else {
    ScrollUp(attr, wrapped);
  }
}

LeftRow ScreenModel::RowLeaving() const {
  LeftRow row;
  const Cell* first = &At(1, top_);
  int end = columns_;
  while (end > 0 && first[end - 1] == Cell{}) --end;
  row.cells.assign(first, first + end);
  row.continues = continues_[static_cast<std::size_t>(top_ - 1)];
  return row;
}

void ScreenModel::ScrollUp(std::uint8_t attr, bool wrapped) {
  const int width = right_ - left_ + 1;
  const bool full_width = width == columns_;
  if (full_width && !hints_lost_) NoteScroll(RowLeaving());
  if (width == columns_) {
    // Full-width rows are contiguous: one move.
    Cell* first = &CellAt(1, top_);
    std::move(first + columns_, first + static_cast<std::ptrdiff_t>(bottom_ - top_ + 1) * columns_,
              first);
  } else {
    for (int row = top_; row < bottom_; ++row) {
      std::copy_n(&CellAt(left_, row + 1), width, &CellAt(left_, row));
    }
  }
  std::fill_n(&CellAt(left_, bottom_), width, Cell{U' ', attr});
  if (full_width) {
    const auto top = continues_.begin() + (top_ - 1);
    std::move(top + 1, continues_.begin() + bottom_, top);
    continues_[static_cast<std::size_t>(bottom_ - 1)] = wrapped;
  } else {
    // Only full-width regions can be scrolled on the terminal.
    hints_.clear();
    hints_lost_ = true;
  }
}

void ScreenModel::NoteScroll(LeftRow left) {
  if (hints_.empty() || hints_.back().top != top_ || hints_.back().bottom != bottom_) {
    if (hints_.size() == kHintsKept) {
      hints_.clear();
      hints_lost_ = true;
      return;
    }
    hints_.push_back(ScrollHint{top_, bottom_, 0, 0, {}, {}});
  }
  ScrollHint& hint = hints_.back();
  ++hint.count;
  if (!left.continues) ++hint.line_starts;
  const auto kept = static_cast<std::size_t>(rows_kept_ > 0 ? rows_kept_ : rows_);
  if (hint.first.size() < static_cast<std::size_t>(rows_)) hint.first.push_back(left);
  hint.last.push_back(std::move(left));
  if (hint.last.size() > kept) hint.last.pop_front();
}

void ScreenModel::CopyRow(const ScreenModel& other, int from, int to, int columns) {
  std::copy_n(&other.At(1, from), columns, &CellAt(1, to));
}

void ScreenModel::TakeScrollHints() {
  hints_.clear();
  hints_lost_ = false;
}

}  // namespace quillet
