#include "platform/console_vt.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/terminal_console.h"
#include "testing/fake_clock.h"
#include "testing/fake_terminal.h"
#include "testing/vt_screen.h"

namespace quillet::platform {
namespace {

// A console's cells, as the Windows console keeps them.
class FakeCells final : public ConsoleCells {
 public:
  struct Cell {
    char16_t unit = u' ';
    std::uint16_t attr = 0x07;
  };

  FakeCells(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  int Columns() override { return columns_; }
  int Rows() override { return rows_; }
  void Put(int column, int row, std::u16string_view text, std::uint16_t attr) override {
    ASSERT_LE(column - 1 + static_cast<int>(text.size()), columns_) << "a run past the row's end";
    for (const char16_t unit : text) At(column++, row) = Cell{unit, attr};
  }
  void ScrollUp(int top, int bottom, std::uint16_t attr) override {
    if (top == 1 && bottom == rows_) ++history;
    for (int row = top; row < bottom; ++row) {
      for (int column = 1; column <= columns_; ++column) At(column, row) = At(column, row + 1);
    }
    Erase(1, bottom, columns_, attr);
  }
  void Erase(int column, int row, int count, std::uint16_t attr) override {
    for (int i = 0; i < count; ++i) At(column + i, row) = Cell{u' ', attr};
  }
  void MoveCursor(int column, int row) override {
    cursor_column = column;
    cursor_row = row;
  }
  void ShowCursor(bool visible) override { cursor_visible = visible; }
  void Bell() override { ++bells; }

  Cell& At(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      const char16_t unit = At(column, row).unit;
      text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  int cursor_column = 0, cursor_row = 0;
  bool cursor_visible = true;
  int bells = 0;
  int history = 0;

 private:
  int columns_, rows_;
  std::vector<Cell> cells_;
};

// The SGR colour that VtScreen shows for a console attribute, on a console
// whose own colours are light grey on black.
int Foreground(std::uint16_t attr) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int pc = attr & 0x0F;
  return pc == 7 ? 39 : (pc & 8 ? 90 : 30) + kAnsi[pc & 7];
}

int Background(std::uint16_t attr) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int pc = (attr >> 4) & 7;
  return pc == 0 ? 49 : 40 + kAnsi[pc];
}

// The console layer draws for a terminal; the emulator must end with the
// picture a terminal shows for the same bytes, cell by cell.
TEST(ConsoleVtTest, TheConsoleShowsWhatATerminalShowsForTheConsoleLayersDrawing) {
  std::mt19937 random(20250101);
  const std::string alphabet = "ab c\xE0\xFE\xF9\r\n\x07\x0C";
  for (int round = 0; round < 30; ++round) {
    const int columns = 20 + static_cast<int>(random() % 70);
    const int rows = 3 + static_cast<int>(random() % 40);
    quillet::testing::FakeClock clock;
    quillet::testing::FakeTerminal terminal(columns, rows);
    quillet::testing::VtScreen screen(columns, rows);
    FakeCells cells(columns, rows);
    ConsoleVt vt(cells, 0x07);
    TerminalConsole console(terminal, ColorMode::kColor);
    for (int step = 0; step < 300; ++step) {
      switch (random() % 10) {
        case 0:
          console.UseArea(ScreenArea::kProgressRow);
          break;
        case 1:
        case 2:
          console.UseArea(ScreenArea::kMessages);
          break;
        case 3:
        case 4:
          console.UseArea(ScreenArea::kBelowScreen);
          break;
        case 5:
          console.SetTextColor(static_cast<std::uint8_t>(random() % 16));
          console.SetTextBackground(static_cast<std::uint8_t>(random() % 8));
          break;
        default: {
          std::string text;
          for (int n = static_cast<int>(random() % 90); n > 0; --n) {
            text += alphabet[random() % alphabet.size()];
          }
          console.WriteText(text);
        }
      }
      if (random() % 20 == 0) console.Flush();
      // Bytes reach the console in pieces of any size.
      while (!terminal.written.empty()) {
        const std::size_t piece = 1 + random() % 40;
        const std::string bytes = terminal.written.substr(0, piece);
        terminal.written.erase(0, piece);
        screen.Feed(bytes);
        vt.Feed(bytes);
      }
    }
    console.Restore();
    screen.Feed(terminal.written);
    vt.Feed(terminal.written);
    ASSERT_EQ(screen.unknown(), "");
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const auto& shown = screen.At(column, row);
        const FakeCells::Cell& cell = cells.At(column, row);
        ASSERT_EQ(static_cast<char32_t>(cell.unit), shown.glyph)
            << "round " << round << " at " << column << "," << row;
        ASSERT_EQ(Background(cell.attr), shown.background)
            << "round " << round << " at " << column << "," << row;
        if (cell.unit != u' ') {
          ASSERT_EQ(Foreground(cell.attr), shown.foreground)
              << "round " << round << " at " << column << "," << row;
        }
      }
    }
    EXPECT_EQ(cells.cursor_column, screen.cursor_column()) << round;
    EXPECT_EQ(cells.cursor_row, screen.cursor_row()) << round;
    EXPECT_EQ(cells.bells, screen.bells()) << round;
    EXPECT_EQ(cells.history, static_cast<int>(screen.history().size())) << round;
  }
}

// Every kind of sequence the emulator carries out, also those the console
// layer does not send today, on a screen of three rows that start as
// "abcdef", "ghijkl" and "mnopqr".
TEST(ConsoleVtTest, EachSequenceKindChangesTheCellsAndTheCursorAsATerminalWould) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;
    int column;
    int row;
    int history = 0;
  };
  const Case cases[] = {
      {"erase to the line's end", "\x1b[2;3H\x1b[K", {"abcdef", "gh", "mnopqr"}, 3, 2},
      {"erase to the cursor", "\x1b[2;3H\x1b[1K", {"abcdef", "   jkl", "mnopqr"}, 3, 2},
      {"erase the line", "\x1b[2;3H\x1b[2K", {"abcdef", "", "mnopqr"}, 3, 2},
      {"erase to the screen's end", "\x1b[2;3H\x1b[J", {"abcdef", "gh", ""}, 3, 2},
      {"erase from the screen's start", "\x1b[2;3H\x1b[1J", {"", "   jkl", "mnopqr"}, 3, 2},
      {"erase the screen", "\x1b[2;3H\x1b[2J", {"", "", ""}, 3, 2},
      {"up", "\x1b[2;3H\x1b[A", {"abcdef", "ghijkl", "mnopqr"}, 3, 1},
      {"down to the edge", "\x1b[2;3H\x1b[5B", {"abcdef", "ghijkl", "mnopqr"}, 3, 3},
      {"forward, a count of 0 is 1", "\x1b[2;3H\x1b[0CX", {"abcdef", "ghiXkl", "mnopqr"}, 5, 2},
      {"back to the edge", "\x1b[2;3H\x1b[9DX", {"abcdef", "Xhijkl", "mnopqr"}, 2, 2},
      {"a position past the screen", "\x1b[9;9HX", {"abcdef", "ghijkl", "mnopqX"}, 6, 3},
      {"a cancelled sequence", "\x1b[2;3H\x1b[1\x18X", {"abcdef", "ghXjkl", "mnopqr"}, 4, 2},
      {"an escape that begins no sequence",
       "\x1b[2;3H\x1b"
       "cX",
       {"abcdef", "ghXjkl", "mnopqr"},
       4,
       2},
      {"a character cut short", "\x1b[2;3H\xD0X", {"abcdef", "gh?Xkl", "mnopqr"}, 5, 2},
      {"a byte that begins no character", "\x1b[2;3H\x9FX", {"abcdef", "gh?Xkl", "mnopqr"}, 5, 2},
      {"backspace", "\x1b[2;3H\bX", {"abcdef", "gXijkl", "mnopqr"}, 3, 2},
      {"a tab stops at the edge", "\x1b[2;1H\tX", {"abcdef", "ghijkX", "mnopqr"}, 6, 2},
      {"a private mode without a console counterpart",
       "\x1b[2;3H\x1b[?1049hX",
       {"abcdef", "ghXjkl", "mnopqr"},
       4,
       2},
      {"a line feed on the last row scrolls every row",
       "\x1b[3;1H\n",
       {"ghijkl", "mnopqr", ""},
       1,
       3,
       1},
      {"a region scrolls alone", "\x1b[1;2r\x1b[2;1H\n", {"ghijkl", "", "mnopqr"}, 1, 2},
      {"a region of one row is refused", "\x1b[2;2r\x1b[3;1H\n", {"ghijkl", "mnopqr", ""}, 1, 3, 1},
      {"a region reset", "\x1b[1;2r\x1b[r\x1b[3;1H\n", {"ghijkl", "mnopqr", ""}, 1, 3, 1},
  };
  for (const Case& c : cases) {
    FakeCells cells(6, 3);
    ConsoleVt vt(cells, 0x07);
    vt.Feed("abcdef\x1b[2;1Hghijkl\x1b[3;1Hmnopqr");
    vt.Feed(c.bytes);
    std::vector<std::string> rows;
    for (int row = 1; row <= 3; ++row) rows.push_back(cells.RowText(row));
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(cells.cursor_column, c.column) << c.what;
    EXPECT_EQ(cells.cursor_row, c.row) << c.what;
    EXPECT_EQ(cells.history, c.history) << c.what;
  }
}

TEST(ConsoleVtTest, ACharacterBeyondTheFirstPlaneTakesTwoCells) {
  FakeCells cells(6, 1);
  ConsoleVt vt(cells, 0x07);
  vt.Feed("\xF0\x9F");
  vt.Feed("\x98\x80!");
  EXPECT_EQ(cells.At(1, 1).unit, u'\xD83D');
  EXPECT_EQ(cells.At(2, 1).unit, u'\xDE00');
  EXPECT_EQ(cells.At(3, 1).unit, u'!');
}

TEST(ConsoleVtTest, AFullBottomRowStaysWhileTheRegionAboveItScrolls) {
  FakeCells cells(10, 4);
  ConsoleVt vt(cells, 0x07);
  vt.Feed("\x1b[4;1H\x1b[44;97m0123456789\x1b[0m\x1b[1;3r\x1b[3;1H");
  vt.Feed("\r\none\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(cells.RowText(4), "0123456789");
  EXPECT_EQ(cells.At(10, 4).attr, 0x1F);  // white on blue
  EXPECT_EQ(cells.RowText(1), "two");
  EXPECT_EQ(cells.RowText(2), "three");
  EXPECT_EQ(cells.RowText(3), "four");
  EXPECT_EQ(cells.history, 0);  // a region's rows do not reach the history
}

TEST(ConsoleVtTest, DefaultColoursAreTheConsolesOwnAndTextMayArriveInPieces) {
  FakeCells cells(20, 3);
  ConsoleVt vt(cells, 0x1E);  // yellow on blue, as the user set up the console
  vt.Locate(3, 2);            // where the shell's prompt left the cursor
  vt.Feed("\x1b[91mA\x1b[0mB\x1b[4");
  vt.Feed("1mC\x1b[49m\xD0");
  vt.Feed("\x96");
  EXPECT_EQ(cells.At(3, 2).attr, 0x1C);  // light red on the console's blue
  EXPECT_EQ(cells.At(4, 2).attr, 0x1E);
  EXPECT_EQ(cells.At(5, 2).attr, 0x4E);  // on red
  EXPECT_EQ(cells.At(6, 2).unit, u'\u0416');
  EXPECT_EQ(cells.At(6, 2).attr, 0x1E);
  EXPECT_EQ(cells.cursor_column, 7);
  EXPECT_EQ(cells.cursor_row, 2);
  vt.Feed("\x1b[?25l");
  EXPECT_FALSE(cells.cursor_visible);
  vt.Feed("\x1b[?25h");
  EXPECT_TRUE(cells.cursor_visible);
}

}  // namespace
}  // namespace quillet::platform
