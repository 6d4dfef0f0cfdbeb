// ScreenModel: the PC text screen held in memory at the terminal's size.
//
// Each cell holds the glyph it shows (a Unicode character of one cell) and
// its attribute (foreground in bits 0-3, background in bits 4-6, blink in
// bit 7). Output, clearing, cursor
// positions and scrolling keep to the window, as on the PC screen: a carriage
// return goes to the window's first column, a line feed to the first column
// of the next row (the console's line end on POSIX is a line feed alone), text
// wraps at the window's right edge, and a line feed or a wrap on the bottom
// row scrolls the window up one row. The renderer later brings the terminal
// to this state; the scrolls made since it last did are kept as hints so that
// it can scroll the terminal too instead of redrawing every row.
//
// Coordinates are 1-based; the window and the cursor are in terminal cells.
#ifndef QUILLET_CONSOLE_SCREEN_MODEL_H_
#define QUILLET_CONSOLE_SCREEN_MODEL_H_

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "text/charset.h"

namespace quillet {

struct Cell {
  char32_t glyph = U' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A row that left a region over its top: its cells up to the last one that
// is not a blank in the plain attribute, and whether it goes on the row
// before it (text wrapped there) rather than beginning a line.
struct LeftRow {
  std::vector<Cell> cells;
  bool continues = false;
  bool operator==(const LeftRow&) const = default;
};

// The rows top..bottom (full width) scrolled up `count` times, and the rows
// that left over the top meanwhile, in order: the first ones (up to the
// screen's height) and the last ones (up to rows_kept), which may be the
// same; those between them are only counted, as are the rows that begin a
// line (`line_starts`, of all `count`).
struct ScrollHint {
  int top = 0;
  int bottom = 0;
  int count = 0;
  std::int64_t line_starts = 0;
  std::vector<LeftRow> first;
  std::deque<LeftRow> last;

  // Whether the row that left `index`-th (0-based, below `count`) is kept.
  bool Kept(int index) const {
    return index < static_cast<int>(first.size()) || index >= count - static_cast<int>(last.size());
  }
  // That row; call only when Kept(index).
  const LeftRow& Left(int index) const {
    if (index < static_cast<int>(first.size())) return first[static_cast<std::size_t>(index)];
    return last[static_cast<std::size_t>(index - (count - static_cast<int>(last.size())))];
  }
};

class ScreenModel {
 public:
  // A blank screen (light grey on black), the window the whole screen, the
  // cursor at its top-left corner.
  ScreenModel(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Sets the window (clamped to the screen; ignored when empty) and puts the
  // cursor at its top-left corner.
  void SetWindow(int left, int top, int right, int bottom);
  int window_left() const { return left_; }
  int window_top() const { return top_; }
  int window_right() const { return right_; }
  int window_bottom() const { return bottom_; }

  // Cursor relative to the window; a position outside it is ignored.
  void GotoXY(int column, int row);
  // Absolute cursor position.
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

  // Blanks the window in `attr`; the cursor to its top-left corner.
  void ClearWindow(std::uint8_t attr);
  // Blanks the window as ClearWindow does by scrolling its lines up and out
  // (each row the cursor has passed, and every row below them that holds
  // text), so that a terminal keeps them in its history.
  void ScrollWindowClear(std::uint8_t attr);
  // Shows code page 866 `bytes` in `attr` at the cursor. CR, LF and BS move
  // the cursor (LF to the start of the next row); BEL is counted in bells() and not shown; every
  // other byte is its PC glyph.
  void Write(std::string_view bytes, std::uint8_t attr);
  // The same for text in `charset`: each character takes one cell (one that
  // would not fit one cell shows as '?'), an invalid byte of UTF-8 shows as
  // byte 127 does.
  void WriteIn(std::string_view bytes, Charset charset, std::uint8_t attr);

  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  // Copies the first `columns` cells of row `from` of `other` into row `to`.
  void CopyRow(const ScreenModel& other, int from, int to, int columns);

  // The scrolls since the hints were last taken, in order. When more
  // different regions scrolled than are kept, the list is empty and
  // hints_lost() is true: the renderer then redraws. Each keeps at most
  // `rows` of the last rows that left (the screen's height unless set).
  const std::vector<ScrollHint>& scroll_hints() const { return hints_; }
  bool hints_lost() const { return hints_lost_; }
  void TakeScrollHints();
  void SetRowsKept(int rows) { rows_kept_ = rows; }

  int bells() const { return bells_; }
  void TakeBells() { bells_ = 0; }

 private:
  Cell& CellAt(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  // Takes one byte of ASCII (a control acts or shows its glyph) or, from
  // 0x80 on, one glyph.
  void Take(char32_t code, std::uint8_t attr);
  void LineFeed(std::uint8_t attr, bool wrapped);
  void ScrollUp(std::uint8_t attr, bool wrapped);
  void NoteScroll(LeftRow left);
  LeftRow RowLeaving() const;

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  // Whether each row goes on the row before it (text wrapped there).
  std::vector<bool> continues_;
  int left_ = 1, top_ = 1, right_ = 1, bottom_ = 1;
  int cursor_column_ = 1, cursor_row_ = 1;
  std::vector<ScrollHint> hints_;
  bool hints_lost_ = false;
  int rows_kept_ = 0;  // 0: the screen's height
  int bells_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_CONSOLE_SCREEN_MODEL_H_
