#include "console/screen_model.h"

#include <string>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace quillet {
namespace {

std::string RowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column)
    AppendUtf8(text, screen.At(column, row).glyph);
  return text;
}

TEST(ScreenModelTest, TextWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  ScreenModel screen(6, 4);
  screen.SetWindow(1, 4, 6, 4);
  screen.Write("botto", 0x0E);
  screen.SetWindow(1, 1, 6, 3);
  screen.Write("abcdefgh\r\n12\r\n34\r\n56", 0x07);
  // "abcdef" wrapped, "gh" on row 2, then three line ends: the window has
  // scrolled twice; the row below it kept its text.
  EXPECT_EQ(RowText(screen, 1), "12    ");
  EXPECT_EQ(RowText(screen, 2), "34    ");
  EXPECT_EQ(RowText(screen, 3), "56    ");
  EXPECT_EQ(RowText(screen, 4), "botto ");
  EXPECT_EQ(screen.At(1, 4).attr, 0x0E);
  EXPECT_EQ(screen.cursor_column(), 3);
  EXPECT_EQ(screen.cursor_row(), 3);
  ASSERT_EQ(screen.scroll_hints().size(), 1u);
  EXPECT_EQ(screen.scroll_hints()[0].top, 1);
  EXPECT_EQ(screen.scroll_hints()[0].bottom, 3);
  EXPECT_EQ(screen.scroll_hints()[0].count, 2);
}

TEST(ScreenModelTest, WritingTheLastColumnMovesOnAtOnce) {
  // As on the PC screen: a full row wraps at once, so a line end after it
  // leaves an empty row, and a full bottom row scrolls.
  ScreenModel screen(4, 3);
  screen.Write("abcd\r\nefgh", 0x07);
  EXPECT_EQ(RowText(screen, 1), "    ");
  EXPECT_EQ(RowText(screen, 2), "efgh");
  EXPECT_EQ(RowText(screen, 3), "    ");
  EXPECT_EQ(screen.scroll_hints()[0].count, 1);
  EXPECT_EQ(screen.cursor_row(), 3);
}

TEST(ScreenModelTest, CarriageReturnOverwritesTheLineInPlace) {
  ScreenModel screen(10, 2);
  screen.SetWindow(1, 2, 10, 2);
  screen.Write("\r 10%", 0x07);
  screen.Write("\r 20%", 0x07);
  EXPECT_EQ(RowText(screen, 2), " 20%      ");
  EXPECT_TRUE(screen.scroll_hints().empty());
}

TEST(ScreenModelTest, CursorAndClearingKeepToTheWindow) {
  ScreenModel screen(8, 5);
  for (int row = 1; row <= 3; ++row) {
    screen.GotoXY(1, row);
    screen.Write("xxxxxxx", 0x07);
    screen.Write("x", 0x07);
  }
  screen.SetWindow(3, 2, 6, 3);
  screen.GotoXY(5, 1);  // beyond the window's width: ignored
  EXPECT_EQ(screen.cursor_column(), 3);
  screen.GotoXY(4, 2);
  EXPECT_EQ(screen.cursor_column(), 6);
  EXPECT_EQ(screen.cursor_row(), 3);
  screen.ClearWindow(0x1F);
  EXPECT_EQ(RowText(screen, 1), "xxxxxxxx");
  EXPECT_EQ(RowText(screen, 2), "xx    xx");
  EXPECT_EQ(RowText(screen, 3), "xx    xx");
  EXPECT_EQ(screen.At(3, 2).attr, 0x1F);
  EXPECT_EQ(screen.cursor_column(), 3);
  EXPECT_EQ(screen.cursor_row(), 2);
  // A narrow window scrolls by copying; the terminal cannot scroll it, so
  // no hint is kept.
  screen.Write("abcdefghijkl", 0x07);
  EXPECT_EQ(RowText(screen, 2), "xxijklxx");
  EXPECT_EQ(RowText(screen, 3), "xx    xx");
  EXPECT_TRUE(screen.hints_lost());
}

TEST(ScreenModelTest, BellsAreCountedNotShown) {
  ScreenModel screen(4, 1);
  screen.Write("a\ab", 0x07);
  EXPECT_EQ(RowText(screen, 1), "ab  ");
  EXPECT_EQ(screen.bells(), 1);
}

TEST(ScreenModelTest, TextInOtherCharsetsTakesOneCellPerCharacterAndWrapsBetweenThem) {
  ScreenModel screen(4, 3);
  // Guillemets, a Cyrillic word cut by the window's edge, an emoji that
  // would take two cells, an invalid byte.
  screen.WriteIn("«Привет» 😀\xFF", Charset::kUtf8, 0x07);
  EXPECT_EQ(RowText(screen, 1), "«При");
  EXPECT_EQ(RowText(screen, 2), "вет»");
  EXPECT_EQ(RowText(screen, 3), " ?⌂ ");
  screen.SetWindow(1, 1, 4, 1);
  screen.WriteIn("\xF0\xD2\r\xC9", Charset::kKoi8r, 0x07);
  EXPECT_EQ(RowText(screen, 1), "ирри");
}

}  // namespace
}  // namespace quillet
