// ScreenRenderer: brings a VT100/xterm terminal to the state of a
// ScreenModel with as few bytes as it can.
//
// The renderer remembers what the terminal shows. Each Render first replays
// the model's scrolls on the terminal (a scroll region and line feeds on its
// bottom row, so rows outside the region, such as the progress row, stay as
// they are), then redraws the cells that still differ, row by row, and puts
// the cursor where the model has it. PC colours become SGR codes; light grey
// on black, the PC's normal text, is the terminal's own default colours.
//
// Rows that scrolled out of a region the terminal never showed (more lines
// came between two renders than the region holds) are written into the
// terminal's history too, in their order, so that the history holds every
// line the program wrote: as many as the caller allows. The rest are
// skipped and the history says so in their place, with a line of their
// count: "... 21,211 lines not shown: --report FILE keeps them all".
#ifndef QUILLET_CONSOLE_SCREEN_RENDERER_H_
#define QUILLET_CONSOLE_SCREEN_RENDERER_H_

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/terminal_text.h"
#include "text/charset.h"

namespace quillet {

enum class ColorMode { kColor, kNoColor };

// The SGR sequence of a PC attribute.
std::string SgrOf(std::uint8_t attr, ColorMode mode);

class ScreenRenderer {
 public:
  // For a terminal of the model's size whose screen is blank, showing text
  // in `charset`.
  ScreenRenderer(int columns, int rows, ColorMode mode, Charset charset = Charset::kUtf8);

  // Appends to `out` the bytes that make the terminal show `model`, and
  // takes the model's scroll hints and bells. At most `rows_allowed` rows
  // that the terminal never showed are written into its history; the
  // number written is returned.
  int Render(ScreenModel& model, std::string& out,
             int rows_allowed = std::numeric_limits<int>::max());

  // The lines skipped so far, which the history's notes count.
  std::int64_t lines_not_shown() const { return lines_not_shown_; }

  // What the terminal shows is no longer known: the next Render redraws all.
  void Invalidate();

  // Bytes that hand the terminal back: default colours, no scroll region,
  // the cursor visible at the start of the model's cursor row, or of the row
  // below it when that row holds text.
  std::string RestoreBytes(const ScreenModel& model);

 private:
  struct Shown {
    Cell cell;
    bool known = true;
  };

  Shown& ShownAt(int column, int row) {
    return shown_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int ReplayScrolls(ScreenModel& model, std::string& out, int rows_allowed);
  // Scrolls the terminal's rows top..bottom up `count` times.
  void ScrollRegion(int top, int bottom, int count, std::string& out);
  // Whether the terminal shows `left` on `row`.
  bool Shows(const LeftRow& left, int row);
  // Writes `rows` into the region top..bottom from its top row on, one
  // after the other, scrolling once the region is full.
  void PrintRows(int top, int bottom, const std::vector<const LeftRow*>& rows, std::string& out);
  void DrawLeftRow(const LeftRow& row, int screen_row, std::string& out);
  void RenderRow(const ScreenModel& model, int row, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  void UseAttr(std::uint8_t attr, std::string& out);
  bool IsPlainBlank(const Cell& cell) const;
  Cell Visible(const Cell& cell) const;

  int columns_;
  int rows_;
  ColorMode mode_;
  ConsoleEncoder encoder_;
  std::vector<Shown> shown_;
  int sgr_attr_ = -1;                       // the attribute the terminal draws in; -1 unknown
  int cursor_column_ = 0, cursor_row_ = 0;  // 0: unknown
  int region_top_ = 0, region_bottom_ = 0;  // 0: unknown
  std::int64_t lines_not_shown_ = 0;
};

// The history's note of `lines` skipped lines.
std::string LinesNotShownNote(std::int64_t lines);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_SCREEN_RENDERER_H_
