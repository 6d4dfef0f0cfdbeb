#include "console/terminal_console.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_start.h"
#include "console/messenger.h"
#include "console/screen_renderer.h"
#include "console/terminal_text.h"
#include "testing/fake_clock.h"
#include "testing/fake_terminal.h"
#include "testing/vt_screen.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::VtScreen;

// Uses a table where SgrOf swaps bits, so that a mistake in one is not repeated in the other.
// Light red, 0x0C, has bit 3 set and gives 90 + kAnsi[4] = 91. Colour 7 is the terminal's default,
// for which SgrOf sends no code, hence 39.
int ExpectedForeground(std::uint8_t attr) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int pc = attr & 0x0F;
  if (pc == 7) return 39;
  return (pc & 8 ? 90 : 30) + kAnsi[pc & 7];
}

// Masking with 7 drops the blink bit, so 0x4F gives colour 4 and 40 + 1 = 41. Black is the default
// background, 49.
int ExpectedBackground(std::uint8_t attr) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int pc = (attr >> 4) & 7;
  return pc == 0 ? 49 : 40 + kAnsi[pc];
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void Open(int columns, int rows, Charset charset = Charset::kUtf8,
            VtScreen::History history = VtScreen::History::kWholeScreen) {
    terminal_ = std::make_unique<testing::FakeTerminal>(columns, rows);
    vt_ = std::make_unique<VtScreen>(columns, rows, history);
    console_ = std::make_unique<TerminalConsole>(*terminal_, ColorMode::kColor, charset);
  }
  void Show(std::string_view text) { console_->WriteText(text); }
  // What the terminal shows after everything has been sent.
  const VtScreen& Screen() {
    console_->Flush();
    vt_->Feed(terminal_->written);
    terminal_->written.clear();
    EXPECT_EQ(vt_->unknown(), "");
    return *vt_;
  }
  void ExpectScreenShowsModel(const char* where) {
    const VtScreen& vt = Screen();
    if (console_->model() == nullptr) return;  // text still flows as lines
    const ScreenModel& model = *console_->model();
    for (int row = 1; row <= model.rows(); ++row) {
      for (int column = 1; column <= model.columns(); ++column) {
        const Cell& cell = model.At(column, row);
        const VtScreen::Cell& shown = vt.At(column, row);
        ASSERT_EQ(shown.glyph, cell.glyph) << where << " at " << column << "," << row;
        ASSERT_EQ(shown.background, ExpectedBackground(cell.attr))
            << where << " at " << column << "," << row;
        if (cell.glyph != U' ') {
          ASSERT_EQ(shown.foreground, ExpectedForeground(cell.attr))
              << where << " at " << column << "," << row;
        }
      }
    }
    EXPECT_EQ(vt.cursor_column(), model.cursor_column()) << where;
    EXPECT_EQ(vt.cursor_row(), model.cursor_row()) << where;
  }

  // Time stands still unless a test advances it, which decides when collected output is due and
  // when keys are polled again.
  testing::FakeClock clock_;
  std::unique_ptr<testing::FakeTerminal> terminal_;
  std::unique_ptr<VtScreen> vt_;
  // Declared after the terminal it refers to, so it is destroyed first.
  std::unique_ptr<TerminalConsole> console_;
};

// The batch run's own sequence: progress on the bottom row, messages in the
// rows above it, at the terminal's real size.
TEST_F(TerminalConsoleTest, MessagesScrollAboveWhileTheBottomRowKeepsTheProgressLine) {
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{120, 40}}) {
    Open(columns, rows);
    console_->UseArea(ScreenArea::kProgressRow);
    Show("\r 50% [  5/ 10]");
    console_->UseArea(ScreenArea::kMessages);
    for (int i = 1; i <= rows + 5; ++i) Show("line " + std::to_string(i) + "\r\n");
    const VtScreen& vt = Screen();
    EXPECT_EQ(vt.RowText(rows), " 50% [  5/ 10]") << rows;
    EXPECT_EQ(vt.RowText(1), "line 8") << rows;
    EXPECT_EQ(vt.RowText(rows - 2), "line " + std::to_string(rows + 5)) << rows;
    EXPECT_EQ(vt.RowText(rows - 1), "") << rows;
    ExpectScreenShowsModel("run");
  }
}

// Drawn by the messenger at the terminal's width, the progress line keeps
// its share and counts on every width; a narrow one shortens the bar.
TEST_F(TerminalConsoleTest, TheProgressLineKeepsItsCountsOnEveryWidth) {
  struct Case {
    int columns;
    int bar;  // cells of the bar
  };
  // The text before the bar takes 17 cells, so 40 columns with a bar of 22 fill 39 and leave the
  // last column free. The bar stops growing at 50.
  for (const Case c : {Case{40, 22}, Case{60, 42}, Case{80, 50}, Case{200, 50}}) {
    std::string bar;
    // Integer division rounds the filled part down: 22 * 7 / 20 is 7 cells.
    for (int cell = 0; cell < c.bar; ++cell) bar += cell < c.bar * 7 / 20 ? "■" : "∙";
    for (const bool stream : {false, true}) {
      Open(c.columns, 25);
      BindConsole(console_.get(), &console_->Screen(), &console_->Screen());
      {
        Messenger messenger(false, false);
        console_->UseArea(ScreenArea::kProgressRow);
        if (stream) {
          messenger.ProgressCount(12345);
        } else {
          messenger.Progress(7, 20);
        }
        EXPECT_EQ(Screen().RowText(25), stream ? "12345 lines read" : " 35% [  7/ 20]   " + bar)
            << c.columns;
      }
      // The next Open destroys this console, so the binding to it must go first.
      BindConsole(nullptr, nullptr, nullptr);
    }
  }
}

TEST_F(TerminalConsoleTest, ColoursReachTheTerminalAsSgr) {
  Open(80, 25);
  // With no model yet this call returns at once, so the colours below are tested on flowing text,
  // not on the renderer.
  console_->UseArea(ScreenArea::kBelowScreen);
  const std::pair<std::uint8_t, int> colours[] = {{kBlue, 34},     {kRed, 31},    {kLightGray, 39},
                                                  {kLightRed, 91}, {kYellow, 93}, {kWhite, 97}};
  for (const auto& [pc, sgr] : colours) {
    console_->SetTextColor(pc);
    Show("x\r\n");
    (void)sgr;
  }
  const VtScreen& vt = Screen();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vt.At(1, i + 1).foreground, colours[i].second) << i;
  console_->SetTextBackground(4);
  console_->SetTextColor(kWhite);
  EXPECT_EQ(console_->TextAttr(), 0x4F);
  Show("on red");
  EXPECT_EQ(Screen().At(1, 7).background, 41);
}

TEST_F(TerminalConsoleTest, CodePage866TextShowsItsGlyphs) {
  Open(80, 25);
  console_->UseArea(ScreenArea::kMessages);
  Show("Привет, мир!"_cp866);
  Show("\r\n\xFE\xF9\x0C\x1B");
  const VtScreen& vt = Screen();
  EXPECT_EQ(vt.RowText(1), "Привет, мир!");
  // The filled square, the small dot, and the PC's glyphs of form feed and
  // Esc: no byte of the text reaches the terminal as a control.
  EXPECT_EQ(vt.RowText(2), "■∙♀←");
}

TEST_F(TerminalConsoleTest, PartsInUtf8ShowTheirOwnCharacters) {
  Open(80, 25);
  const TextPart line[] = {TextPart{"Deleted \""}, TextPart{"«Привет» € 😀", Charset::kUtf8},
                           TextPart{"\"\r\n"}};
  console_->WriteParts(line);  // flowing text shows every character
  console_->UseArea(ScreenArea::kMessages);
  console_->WriteParts(line);  // one cell each: the emoji would take two
  const VtScreen& vt = Screen();
  // Starting to draw sends one line feed per row from the bottom row, which pushes the flowed line
  // off the top into the history.
  ASSERT_FALSE(vt.history().empty());
  EXPECT_EQ(vt.history().front(), "Deleted \"«Привет» € 😀\"");
  EXPECT_EQ(vt.RowText(1), "Deleted \"«Привет» € ?\"");
}

TEST_F(TerminalConsoleTest, AKoi8rTerminalReceivesKoi8r) {
  const std::string privet_koi8r = "\xF0\xD2\xC9\xD7\xC5\xD4";
  Open(80, 25, Charset::kKoi8r);
  Show("Привет ■\x0C\r\n"_cp866);
  console_->Flush();
  EXPECT_NE(terminal_->written.find(privet_koi8r + " \x94?\r\n"), std::string::npos);
  terminal_->written.clear();
  console_->UseArea(ScreenArea::kMessages);
  Show("Привет ■"_cp866);
  const TextPart part{"«Привет»", Charset::kUtf8};
  console_->WriteParts({&part, 1});
  console_->Flush();
  // The form feed's glyph above and the angle quotes here have no KOI8-R code, so each becomes a
  // question mark.
  EXPECT_NE(terminal_->written.find(privet_koi8r + " \x94?" + privet_koi8r + "?"),
            std::string::npos);
  // In UTF-8, 0xD0 leads four of the six letters of the word; in KOI8-R it is a letter this text
  // does not contain.
  EXPECT_EQ(terminal_->written.find('\xD0'), std::string::npos) << "UTF-8 on a KOI8-R terminal";
}

TEST_F(TerminalConsoleTest, RandomDrawingEndsAsTheModelSays) {
  // The fixed seed repeats the same steps on every run, so a failure can be reproduced.
  std::mt19937 random(20240601);
  const std::string alphabet = "ab c\xE0\xFE\xF9\r\n\x07\x0C";
  for (int round = 0; round < 40; ++round) {
    Open(20 + static_cast<int>(random() % 70), 3 + static_cast<int>(random() % 40));
    for (int step = 0; step < 300; ++step) {
      switch (random() % 12) {
        case 0:
          console_->UseArea(ScreenArea::kProgressRow);
          break;
        case 1:
        case 2:
          console_->UseArea(ScreenArea::kMessages);
          break;
        case 3:
        case 4:
          console_->UseArea(ScreenArea::kBelowScreen);
          break;
        case 5:
          // Steps of up to 149 ms fall on both sides of the 100 ms flush interval, so some renders
          // cover one change and others many.
          clock_.AdvanceMillis(random() % 150);
          break;
        case 6:
        case 7:
          console_->SetTextColor(static_cast<std::uint8_t>(random() % 16));
          console_->SetTextBackground(static_cast<std::uint8_t>(random() % 8));
          break;
        default: {
          std::string text;
          for (int n = static_cast<int>(random() % 60); n > 0; --n) {
            text += alphabet[random() % alphabet.size()];
          }
          Show(text);
        }
      }
      if (random() % 50 == 0) {
        ExpectScreenShowsModel("midway");
        if (HasFatalFailure()) return;
      }
    }
    ExpectScreenShowsModel("end");
    if (HasFatalFailure()) return;
  }
}

TEST_F(TerminalConsoleTest, OutputIsCollectedBetweenFlushes) {
  Open(80, 25);
  console_->UseArea(ScreenArea::kMessages);
  const int writes_at_start = terminal_->writes;
  for (int i = 0; i < 100'000; ++i) Show("removed line\r\n");
  // The clock stood still: nothing was sent after the first write.
  EXPECT_LE(terminal_->writes - writes_at_start, 1);
  // Exactly one interval is enough: FlushWhenDue holds back only while the time is less than
  // next_flush_.
  clock_.AdvanceMillis(100);
  Show("x");
  EXPECT_LE(terminal_->writes - writes_at_start, 2);
  ExpectScreenShowsModel("after collected output");
}

TEST_F(TerminalConsoleTest, TextFlowsAsLinesUntilTheScreenIsUsed) {
  Open(80, 25);
  console_->SetTextColor(kBlue);
  Show("Run: JestSift.exe infile.ext\r\n");
  // Shown at once, coloured, with no cursor addressing.
  EXPECT_EQ(terminal_->written, "\x1b[0;34mRun: JestSift.exe infile.ext\r\n");
  EXPECT_FALSE(console_->drawing());
  console_->UseArea(ScreenArea::kProgressRow);
  EXPECT_TRUE(console_->drawing());
}

TEST_F(TerminalConsoleTest, RestoreHandsTheTerminalBack) {
  Open(80, 25);
  // Each mode change adds a letter: K for key mode, L for line mode, R for the restored mode.
  EXPECT_EQ(terminal_->modes, "K");
  console_->UseArea(ScreenArea::kMessages);
  console_->SetTextColor(kYellow);
  Show("warning");
  console_->Restore();
  EXPECT_EQ(terminal_->modes, "KR");
  // After Restore a flush no longer renders, so this shows what Restore itself left. The cursor's
  // row held text, so it moved down to row 2.
  const VtScreen& vt = Screen();
  EXPECT_EQ(vt.RowText(1), "warning");
  // Default colours, no scroll region, the cursor at the start of the next
  // row.
  EXPECT_NE(terminal_->written.find(""), std::string::npos);
  EXPECT_EQ(vt.cursor_row(), 2);
  EXPECT_EQ(vt.cursor_column(), 1);
  console_->Restore();
  EXPECT_EQ(terminal_->modes, "KR");
  // Later text goes out at once, plainly.
  Show("Runtime error 200 at 0000:0010.\r\n");
  // Screen() emptied the buffer, so this is the new line alone, without a colour code although
  // yellow is still set.
  EXPECT_EQ(terminal_->written, "Runtime error 200 at 0000:0010.\r\n");
  EXPECT_FALSE(console_->KeyWaiting());
}

TEST_F(TerminalConsoleTest, KeysAndLineInput) {
  Open(80, 25);
  terminal_->Type("\x1b[A");
  EXPECT_FALSE(console_->KeyWaiting());
  terminal_->Type("\x1b");
  // The call above started the 5 ms poll interval; without this step KeyWaiting would return false
  // without asking the terminal.
  clock_.AdvanceMillis(10);
  EXPECT_TRUE(console_->KeyWaiting());
  EXPECT_EQ(console_->ReadKey(), 27);
  terminal_->Type("ok\n");
  console_->ReadLine();
  EXPECT_EQ(terminal_->modes, "KLK");
  EXPECT_TRUE(terminal_->input.empty());
  // Nothing has been drawn, so the bell goes straight into the output; pitch and length are
  // ignored.
  console_->Tone(360, 90);
  EXPECT_EQ(Screen().bells(), 1);
}

// The batch's way of showing messages: each message clears the message
// area, writes its lines, and the progress line is drawn between them.
class ScrollbackTest : public TerminalConsoleTest {
 protected:
  void Message(int number, int lines) {
    console_->UseArea(ScreenArea::kProgressRow);
    Show("\r progress " + std::to_string(number));
    console_->UseArea(ScreenArea::kMessages);
    Show("\nFiltering...\n");
    for (int k = 1; k <= lines; ++k) {
      Show("Deleted line " + std::to_string(number) + "." + std::to_string(k) + "\n");
    }
  }
  // What the terminal's history and its message rows hold, in order, blank
  // rows left out.
  std::vector<std::string> Log() {
    const VtScreen& vt = Screen();
    std::vector<std::string> log;
    for (const std::string& line : vt.history()) {
      if (!line.empty()) log.push_back(line);
    }
    for (int row = 1; row < 25; ++row) {
      if (!vt.RowText(row).empty()) log.push_back(vt.RowText(row));
    }
    return log;
  }
  static std::vector<std::string> Expected(int first, int last, int lines) {
    std::vector<std::string> log;
    for (int number = first; number <= last; ++number) {
      log.push_back("Filtering...");
      for (int k = 1; k <= lines; ++k) {
        log.push_back("Deleted line " + std::to_string(number) + "." + std::to_string(k));
      }
    }
    return log;
  }
};

// Clearing the message area scrolls its lines into the history, and lines
// that come faster than the terminal is drawn (the clock stands still: one
// redraw for the whole run) reach it too while they stay within the burst.
TEST_F(ScrollbackTest, TheHistoryHoldsEveryLineOfAnOrdinaryRun) {
  Open(80, 25, Charset::kUtf8, VtScreen::History::kRegionsAtTop);
  for (int number = 1; number <= 30; ++number) Message(number, 12);
  EXPECT_EQ(Log(), Expected(1, 30, 12));
  EXPECT_EQ(console_->lines_not_shown(), 0);
  EXPECT_EQ(Screen().RowText(25), " progress 30");
}

// Beyond the burst the redraws skip lines: their count takes their place in
// the history, and the allowance grows back with the time between redraws.
TEST_F(ScrollbackTest, LinesBeyondTheBurstAreSkippedAndCounted) {
  Open(80, 25, Charset::kUtf8, VtScreen::History::kRegionsAtTop);
  Message(1, 24);
  (void)Screen();
  const int lines = TerminalConsole::kBurstRows + 500;
  Message(2, lines);
  const std::vector<std::string> log = Log();
  const std::vector<std::string> first = Expected(1, 1, 24);
  ASSERT_GT(log.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), log.begin()));
  // Every line shown is in its place; one note tells how many are not.
  const auto note = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("... ") &&
           line.ends_with(" lines not shown: --report FILE keeps them all");
  });
  ASSERT_NE(note, log.end());
  const std::int64_t skipped = console_->lines_not_shown();
  EXPECT_EQ(*note, LinesNotShownNote(skipped));
  EXPECT_EQ(static_cast<std::int64_t>(log.size()) - 1 + skipped,
            static_cast<std::int64_t>(Expected(1, 2, 0).size()) + 24 + lines);
  EXPECT_EQ(log.back(), "Deleted line 2." + std::to_string(lines));
  // A redraw interval later, a screenful comes whole again.
  clock_.AdvanceMillis(100);
  Message(3, 20);
  clock_.AdvanceMillis(100);
  const std::vector<std::string> later = Log();
  const std::vector<std::string> third = Expected(3, 3, 20);
  EXPECT_TRUE(std::equal(third.begin(), third.end(), later.end() - third.size()));
  EXPECT_EQ(console_->lines_not_shown(), skipped);
}

TEST_F(TerminalConsoleTest, AResizedTerminalIsDrawnAtItsNewSize) {
  Open(80, 25);
  console_->UseArea(ScreenArea::kProgressRow);
  Show("\rprogress");
  (void)Screen();
  terminal_->Resize(100, 30);
  // The earlier output was already fed to the old screen, so the new one starts blank and receives
  // only what follows the resize.
  vt_ = std::make_unique<VtScreen>(100, 30);
  // The clock has not moved, so no flush is due and this text still goes into the 80 by 25 model.
  // The flush in Screen() then notices the new size and carries row 25 to row 30, while row 1
  // stays in place.
  console_->UseArea(ScreenArea::kProgressRow);
  Show("\rprogress");
  console_->UseArea(ScreenArea::kMessages);
  Show("message");
  EXPECT_EQ(Screen().RowText(30), "progress");
  EXPECT_EQ(Screen().RowText(1), "message");
  ExpectScreenShowsModel("resized");
}

}  // namespace
}  // namespace quillet
