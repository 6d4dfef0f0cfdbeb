// VtScreen: a small VT100/xterm screen for tests. It takes the bytes the
// console sends and keeps what a terminal would show: glyphs, SGR colours,
// the cursor, the scroll region, and the lines scrolled off into history.
// Only what the console layer sends is understood; anything else fails the
// test through unknown().
#ifndef QUILLET_TESTING_VT_SCREEN_H_
#define QUILLET_TESTING_VT_SCREEN_H_

#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

class VtScreen {
 public:
  struct Cell {
    char32_t glyph = U' ';
    int foreground = 39;  // SGR code: 39 default, 30-37, 90-97
    int background = 49;  // 49 default, 40-47
  };

  // Which scrolls put their top row into the history: only those of the
  // whole screen (the Windows console), or also those of a region that
  // begins at the top row (xterm, tmux), as the message rows above the
  // progress line are.
  enum class History { kWholeScreen, kRegionsAtTop };

  VtScreen(int columns, int rows, History history = History::kWholeScreen);

  void Feed(std::string_view bytes);

  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  // The row's glyphs in UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& history() const { return history_; }
  // Sequences the screen did not understand.
  const std::string& unknown() const { return unknown_; }

 private:
  Cell& CellAt(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  void Put(char32_t glyph);
  void LineFeed();
  void Csi(std::string_view params, char final_byte);

  int columns_, rows_;
  History history_kind_;
  std::vector<Cell> cells_;
  int column_ = 1, row_ = 1;
  bool wrap_pending_ = false;
  int top_ = 1, bottom_;
  int foreground_ = 39, background_ = 49;
  int bells_ = 0;
  std::vector<std::string> history_;
  std::string unknown_;
  std::string pending_;  // an unfinished sequence or UTF-8 character
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_VT_SCREEN_H_
