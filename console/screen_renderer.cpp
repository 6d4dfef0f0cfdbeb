// Drawing is by difference: the renderer keeps a copy of what the terminal
// shows and sends only what changed since the last Render. Many model
// changes between two renders (a busy run writes thousands of lines a
// second) so cost one screen's worth of bytes at most, and the terminal's
// speed never holds up the run.
//
// Scrolls are replayed before the difference is taken, so text moving up
// the message rows is one line feed instead of a redraw of every row, and
// lines scrolled off the top reach the terminal's history where it keeps one.
#include "console/screen_renderer.h"

#include <algorithm>

#include "console/terminal_text.h"
#include "text/number_text.h"

namespace quillet {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kPlainAttr = 0x07;

// PC colours order their bits blue, green, red; the terminal's red, green,
// blue.
int AnsiColor(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

std::string SgrOf(std::uint8_t attr, ColorMode mode) {
  std::string sgr = "\x1b[0";
  if (mode == ColorMode::kColor) {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    if (foreground != kPlainAttr) {
      sgr += ';';
      AppendNumber(sgr, (foreground & 8 ? 90 : 30) + AnsiColor(foreground & 7));
    }
    if (background != 0) {
      sgr += ';';
      AppendNumber(sgr, 40 + AnsiColor(background));
    }
    if ((attr & 0x80) != 0) sgr += ";5";
  }
  sgr += 'm';
  return sgr;
}

ScreenRenderer::ScreenRenderer(int columns, int rows, ColorMode mode, Charset charset)
    : columns_(columns),
      rows_(rows),
      mode_(mode),
      encoder_(charset, ControlBytes::kShow),
      shown_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

void ScreenRenderer::Invalidate() {
  for (Shown& shown : shown_) shown.known = false;
  sgr_attr_ = -1;
  cursor_column_ = cursor_row_ = 0;
  region_top_ = region_bottom_ = 0;
}

bool ScreenRenderer::IsPlainBlank(const Cell& cell) const {
  // A blank on the default background is what erasing leaves.
  if (cell.glyph != U' ') return false;
  return mode_ == ColorMode::kNoColor || (cell.attr & 0xF0) == 0;
}

Cell ScreenRenderer::Visible(const Cell& cell) const {
  // Cells that look the same compare equal: a blank's foreground does not
  // show, and without colours no attribute does.
  if (IsPlainBlank(cell)) return Cell{U' ', kPlainAttr};
  if (mode_ == ColorMode::kNoColor) return Cell{cell.glyph, kPlainAttr};
  return cell;
}

void ScreenRenderer::MoveTo(int column, int row, std::string& out) {
  if (column == cursor_column_ && row == cursor_row_) return;
  out += kEsc;
  out += '[';
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
  cursor_column_ = column;
  cursor_row_ = row;
}

void ScreenRenderer::UseAttr(std::uint8_t attr, std::string& out) {
  if (mode_ == ColorMode::kNoColor) attr = kPlainAttr;
  if (attr == sgr_attr_) return;
  out += SgrOf(attr, mode_);
  sgr_attr_ = attr;
}

void ScreenRenderer::ScrollRegion(int top, int bottom, int count, std::string& out) {
  // New rows come in blank on the default background.
  UseAttr(kPlainAttr, out);
  if (top != region_top_ || bottom != region_bottom_) {
    out += kEsc;
    out += '[';
    AppendNumber(out, top);
    out += ';';
    AppendNumber(out, bottom);
    out += 'r';
    region_top_ = top;
    region_bottom_ = bottom;
    cursor_column_ = cursor_row_ = 0;  // setting the region homes the cursor
  }
  MoveTo(1, bottom, out);
  out.append(static_cast<std::size_t>(count), '\n');
  // The terminal's copy moves the same way.
  for (int row = top; row <= bottom; ++row) {
    const int from = row + count;
    for (int column = 1; column <= columns_; ++column) {
      ShownAt(column, row) = from <= bottom ? ShownAt(column, from) : Shown{};
    }
  }
}

bool ScreenRenderer::Shows(const LeftRow& left, int row) {
  for (int column = 1; column <= columns_; ++column) {
    const auto at = static_cast<std::size_t>(column - 1);
    const Cell cell = Visible(at < left.cells.size() ? left.cells[at] : Cell{});
    const Shown& shown = ShownAt(column, row);
    if (!shown.known || !(shown.cell == cell)) return false;
  }
  return true;
}

void ScreenRenderer::DrawLeftRow(const LeftRow& row, int screen_row, std::string& out) {
  int column = 1;
  for (const Cell& cell : row.cells) {
    if (column > columns_) break;
    const Cell visible = Visible(cell);
    // A blank looks the same in any colours on the default background.
    const bool plain_blank = IsPlainBlank(visible) && sgr_attr_ >= 0 && (sgr_attr_ & 0xF0) == 0;
    if (!plain_blank) UseAttr(visible.attr, out);
    encoder_.AppendGlyph(out, visible.glyph);
    ShownAt(column, screen_row) = Shown{visible, true};
    ++column;
  }
  if (column <= columns_) {
    UseAttr(kPlainAttr, out);
    out += kEsc;
    out += "[K";
    for (; column <= columns_; ++column) {
      ShownAt(column, screen_row) = Shown{Cell{U' ', kPlainAttr}, true};
    }
  }
}

void ScreenRenderer::PrintRows(int top, int bottom, const std::vector<const LeftRow*>& rows,
                               std::string& out) {
  const int height = bottom - top + 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int at = static_cast<int>(i);
    if (at < height) {
      MoveTo(1, top + at, out);
    } else {
      // The region is full: the row on its top goes into the history.
      ScrollRegion(top, bottom, 1, out);
      out += '\r';
    }
    DrawLeftRow(*rows[i], std::min(top + at, bottom), out);
    // After the last column the terminal holds the cursor there with a wrap
    // pending: where it is is set anew for each row.
    cursor_column_ = cursor_row_ = 0;
  }
}

int ScreenRenderer::ReplayScrolls(ScreenModel& model, std::string& out, int rows_allowed) {
  if (model.hints_lost()) {
    Invalidate();
  }
  int written = 0;
  const std::vector<ScrollHint>& hints = model.scroll_hints();
  for (std::size_t h = 0; h < hints.size(); ++h) {
    const ScrollHint& hint = hints[h];
    const int height = hint.bottom - hint.top + 1;
    if (height < 2) {
      // A terminal takes no scroll region of one row: the row is drawn anew.
      for (int column = 1; column <= columns_; ++column) ShownAt(column, hint.top).known = false;
      continue;
    }
    // The rows that left as the terminal shows them go into its history by
    // scrolling the region.
    int shown = 0;
    while (shown < std::min(hint.count, height) && hint.Kept(shown) &&
           Shows(hint.Left(shown), hint.top + shown)) {
      ++shown;
    }
    if (shown > 0) ScrollRegion(hint.top, hint.bottom, shown, out);
    const int unseen = hint.count - shown;
    if (unseen == 0) continue;
    // The rows the terminal never showed are written into the region, the
    // last ones it may take, then the region as the model has it, which
    // pushes them into the history. Only the last scroll of the render can
    // be followed by the model's region as it is now.
    int printed = 0;
    if (h + 1 == hints.size()) {
      printed = std::min(
          {unseen, std::max(rows_allowed - written, 0), static_cast<int>(hint.last.size())});
    }
    std::int64_t skipped_lines = hint.line_starts;
    for (int i = 0; i < shown; ++i) skipped_lines -= hint.Left(i).continues ? 0 : 1;
    for (int i = hint.count - printed; i < hint.count; ++i) {
      skipped_lines -= hint.Left(i).continues ? 0 : 1;
    }
    lines_not_shown_ += skipped_lines;
    if (h + 1 != hints.size()) {
      for (int row = hint.top; row <= hint.bottom; ++row) {
        for (int column = 1; column <= columns_; ++column) ShownAt(column, row).known = false;
      }
      continue;
    }
    std::vector<const LeftRow*> rows;
    LeftRow note;
    if (skipped_lines > 0) {
      for (const char c : LinesNotShownNote(skipped_lines)) {
        note.cells.push_back(
            Cell{static_cast<char32_t>(static_cast<unsigned char>(c)), kPlainAttr});
      }
      rows.push_back(&note);
    }
    for (int i = hint.count - printed; i < hint.count; ++i) rows.push_back(&hint.Left(i));
    std::vector<LeftRow> region(static_cast<std::size_t>(height));
    for (int row = hint.top; row <= hint.bottom; ++row) {
      LeftRow& copy = region[static_cast<std::size_t>(row - hint.top)];
      copy.cells.assign(&model.At(1, row), &model.At(1, row) + columns_);
      rows.push_back(&copy);
    }
    PrintRows(hint.top, hint.bottom, rows, out);
    written += printed;
  }
  model.TakeScrollHints();
  return written;
}

void ScreenRenderer::RenderRow(const ScreenModel& model, int row, std::string& out) {
  int first = 0;
  int last = 0;
  for (int column = 1; column <= columns_; ++column) {
    const Shown& shown = ShownAt(column, row);
    if (!shown.known || !(shown.cell == Visible(model.At(column, row)))) {
      if (first == 0) first = column;
      last = column;
    }
  }
  if (first == 0) return;
  // Beyond the last cell that is not a plain blank, erasing the rest of the
  // row is shorter than drawing blanks.
  int content_end = columns_;
  while (content_end > 0 && IsPlainBlank(model.At(content_end, row))) --content_end;
  const int draw_end = std::min(last, content_end);
  if (first <= draw_end) {
    MoveTo(first, row, out);
    for (int column = first; column <= draw_end; ++column) {
      const Cell cell = Visible(model.At(column, row));
      // A blank looks the same in any colours on the default background.
      const bool plain_blank = IsPlainBlank(cell) && sgr_attr_ >= 0 && (sgr_attr_ & 0xF0) == 0;
      if (!plain_blank) UseAttr(cell.attr, out);
      encoder_.AppendGlyph(out, cell.glyph);
      ShownAt(column, row) = Shown{cell, true};
    }
    // After the last column the terminal holds the cursor there with a wrap
    // pending; its position is then best set anew.
    cursor_column_ = draw_end < columns_ ? draw_end + 1 : 0;
    if (cursor_column_ == 0) cursor_row_ = 0;
  }
  if (last > content_end) {
    const int erase_from = std::max(first, content_end + 1);
    MoveTo(erase_from, row, out);
    UseAttr(kPlainAttr, out);
    out += kEsc;
    out += "[K";
    for (int column = erase_from; column <= columns_; ++column) {
      ShownAt(column, row) = Shown{Cell{U' ', kPlainAttr}, true};
    }
  }
}

int ScreenRenderer::Render(ScreenModel& model, std::string& out, int rows_allowed) {
  const int written = ReplayScrolls(model, out, rows_allowed);
  for (int row = 1; row <= rows_; ++row) RenderRow(model, row, out);
  if (model.bells() > 0) {
    out += '\a';
    model.TakeBells();
  }
  MoveTo(model.cursor_column(), model.cursor_row(), out);
  return written;
}

std::string LinesNotShownNote(std::int64_t lines) {
  return "... " + GroupedNumber(static_cast<std::uint64_t>(lines)) +
         " lines not shown: --report FILE keeps them all";
}

std::string ScreenRenderer::RestoreBytes(const ScreenModel& model) {
  std::string out = "\x1b[0m\x1b[r";
  AppendNumber(out.append("\x1b["), model.cursor_row());
  out += ";1H";
  // The shell's prompt comes on a row of its own, never over text.
  bool row_has_text = false;
  for (int column = 1; column <= model.columns(); ++column) {
    if (model.At(column, model.cursor_row()).glyph != U' ') row_has_text = true;
  }
  if (row_has_text) out += "\r\n";
  out += "\x1b[?25h";
  return out;
}

}  // namespace quillet
