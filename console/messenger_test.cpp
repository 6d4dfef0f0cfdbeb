#include "console/messenger.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_start.h"
#include "console/log_files.h"
#include "console/message_catalogue.h"
#include "console/plain_console.h"
#include "console_seam/console_device.h"
#include "storage/file_cache.h"
#include "testing/crlf_lines.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ConsoleNl;

// Code page 866 text as a new log file holds it: UTF-8 for the tests.
std::string InNewLog(std::string_view cp866) {
  std::string text;
  AppendFromCp866(cp866, Charset::kUtf8, text);
  return text;
}

// Records each write with the attribute in force while it was made.
class RecordingSink final : public TextSink {
 public:
  struct Piece {
    std::string text;
    std::uint8_t attr;
  };
  void Write(std::string_view bytes) override {
    pieces.push_back({std::string(bytes), Device().TextAttr()});
  }
  std::string Text() const {
    std::string text;
    for (const Piece& piece : pieces) text += piece.text;
    return text;
  }
  std::vector<Piece> pieces;
};

class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindConsole(&device_, &console_, &console_);
    clock_.SetLocal(1999, 3, 5, 9, 5, 7);
    LogStartAt(dir_.File("prog.log"), dir_.File("prog.err"));
  }
  void TearDown() override {
    LogFlush();
    BindConsole(nullptr, nullptr, nullptr);
  }
  // The two log files after the run's records are written.
  std::pair<std::string, std::string> Logs() {
    LogFlush();
    return {dir_.Read("prog.log"), dir_.Read("prog.err")};
  }

  testing::FakeClock clock_;
  testing::TempDir dir_;
  PlainDevice device_;
  RecordingSink console_;
};

TEST_F(MessengerTest, EachKindHasItsColourFormAndRecords) {
  using Show = void (Messenger::*)(std::string_view);
  struct Case {
    const char* name;
    Show show;
    std::string text;
    std::string console;
    std::uint8_t color;
    std::string log;
    std::string error_log;
  };
  const std::string stamp = "05-03-1999 09:05:06 ";
  const std::vector<Case> cases = {
      {"info", &Messenger::ShowInfo, "ready", ConsoleNl("ready\n"), kWhite,
       ConsoleNl(stamp + "ready\n"), ""},
      {"detail", &Messenger::ShowDetail, "step", ConsoleNl("   step\n"), kLightGray,
       ConsoleNl(stamp + "step\n"), ""},
      {"warning", &Messenger::ShowWarning, "odd", ConsoleNl("odd\n"), kYellow,
       ConsoleNl(stamp + "odd\n"), ""},
      {"error", &Messenger::ShowError, "bad", ConsoleNl("bad\n"), kLightRed,
       ConsoleNl(stamp + "bad\n"), ConsoleNl(stamp + "bad\n")},
      {"empty info", &Messenger::ShowInfo, "", ConsoleNl("\n"), kWhite, "", ""},
      {"empty detail", &Messenger::ShowDetail, "", ConsoleNl("   \n"), kLightGray, "", ""},
      {"empty warning", &Messenger::ShowWarning, "", ConsoleNl("\n"), kYellow, "", ""},
      {"empty error", &Messenger::ShowError, "", ConsoleNl("\n"), kLightRed,
       ConsoleNl(stamp + "\n"), ConsoleNl(stamp + "\n")},
      {"plain", &Messenger::ShowPlain, "Work done.", ConsoleNl("Work done.\n"), kLightGray, "", ""},
      {"write", &Messenger::Write, "x", "x", kYellow, "", ""},
      {"write line", &Messenger::WriteLn, "x", ConsoleNl("x\n"), kYellow, "", ""},
  };
  for (const Case& c : cases) {
    testing::TempDir case_dir;
    LogStartAt(case_dir.File("prog.log"), case_dir.File("prog.err"));
    console_.pieces.clear();
    device_.SetTextColor(kYellow);
    device_.SetTextBackground(1);
    Messenger messenger(true, true);
    (messenger.*c.show)(c.text);
    EXPECT_EQ(console_.Text(), c.console) << c.name;
    ASSERT_EQ(console_.pieces.size(), 1u) << c.name;
    EXPECT_EQ(console_.pieces[0].attr & 0x0F, c.color) << c.name;
    // The caller's colours are in force again.
    EXPECT_EQ(device_.TextAttr(), 0x1E) << c.name;
    LogFlush();
    EXPECT_EQ(case_dir.Read("prog.log"), c.log) << c.name;
    EXPECT_EQ(case_dir.Read("prog.err"), c.error_log) << c.name;
  }
}

TEST_F(MessengerTest, FlagsSwitchTheRecordsOff) {
  Messenger no_log(false, true);
  no_log.ShowError("e1");
  Messenger no_error_log(true, false);
  no_error_log.ShowError("e2");
  const auto [log, error_log] = Logs();
  EXPECT_EQ(log, ConsoleNl("05-03-1999 09:05:06 e2\n"));
  EXPECT_EQ(error_log, ConsoleNl("05-03-1999 09:05:06 e1\n"));
}

// A messenger that shows its lines elsewhere.
class BoxedMessenger final : public Messenger {
 public:
  BoxedMessenger() : Messenger(true, true) {}
  void WriteLn(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

TEST_F(MessengerTest, ReplacingWriteLnChangesTheFourLoggedKindsOnly) {
  BoxedMessenger messenger;
  messenger.ShowInfo("i");
  messenger.ShowDetail("d");
  messenger.ShowWarning("w");
  messenger.ShowError("e");
  messenger.ShowPlain("p");
  messenger.Progress(1, 2);
  EXPECT_EQ(messenger.lines, (std::vector<std::string>{"i", "   d", "w", "e"}));
  EXPECT_EQ(console_.Text().substr(0, 1 + testing::ConsoleLineEnd().size()), ConsoleNl("p\n"));
  EXPECT_EQ(console_.Text()[1 + testing::ConsoleLineEnd().size()], '\r');
  const auto [log, error_log] = Logs();
  EXPECT_EQ(log, ConsoleNl("05-03-1999 09:05:06 i\n05-03-1999 09:05:06 d\n"
                           "05-03-1999 09:05:06 w\n05-03-1999 09:05:06 e\n"));
  EXPECT_EQ(error_log, ConsoleNl("05-03-1999 09:05:06 e\n"));
}

TEST_F(MessengerTest, ProgressLineByteForByte) {
  struct Case {
    std::int32_t current, total;
    std::string counts;
    int done;
  };
  const Case cases[] = {
      {7, 20, "\r 35% [  7/ 20]", 17},
      {1, 3, "\r 33% [  1/  3]", 16},
      {20, 20, "\r100% [ 20/ 20]", 50},
      {1, 200, "\r  1% [  1/200]", 0},  // 0.5 rounds away from zero
      {12345, 100000, "\r 12% [12345/100000]", 6},
  };
  Messenger messenger(true, true);
  for (const Case& c : cases) {
    console_.pieces.clear();
    messenger.Progress(c.current, c.total);
    ASSERT_EQ(console_.pieces.size(), 2u);
    EXPECT_EQ(console_.pieces[0].text, c.counts);
    EXPECT_EQ(console_.pieces[1].text,
              "   " + std::string(static_cast<std::size_t>(c.done), '\xFE') +
                  std::string(static_cast<std::size_t>(50 - c.done), '\xF9'));
  }
  const auto [log, error_log] = Logs();
  EXPECT_EQ(log, "");
}

TEST_F(MessengerTest, ProgressOfAStreamCountsTheLinesRead) {
  Messenger messenger(true, true);
  for (const auto& [current, counts] :
       {std::pair{1, "\r  1 lines read"}, {7, "\r  7 lines read"}, {12345, "\r12345 lines read"}}) {
    console_.pieces.clear();
    messenger.ProgressCount(current);
    EXPECT_EQ(console_.Text(), counts);
  }
}

TEST_F(MessengerTest, NoProgressLineWhereTheConsoleShowsNone) {
  BindConsole(&device_, &console_, nullptr);
  Messenger messenger(true, true);
  messenger.Progress(1, 2);
  messenger.Progress(1, 0);
  messenger.ProgressCount(1);
  EXPECT_EQ(console_.Text(), "");
}

TEST_F(MessengerTest, RestoreColorPutsBackForegroundAndBackgroundButNotBlink) {
  device_.SetTextColor(kWhite | 0x80);
  device_.SetTextBackground(4);
  Messenger messenger(false, false);
  EXPECT_EQ(messenger.SavedAttr(), 0xCF);
  device_.SetTextColor(kBlue);
  device_.SetTextBackground(0);
  messenger.RestoreColor();
  EXPECT_EQ(device_.TextAttr(), 0x4F);
}

TEST_F(MessengerTest, BreakNoticeIsAPlainEmptyLineThenTheCataloguedError) {
  FileCacheStart();
  dir_.Write("prog.RUS", "Other,x\r\n cbrk ,\"Нажат Ctrl-Break; стоп\"\r\n"_cp866);
  SetCatalogueBasePath(dir_.File("prog"));
  Messenger messenger(true, true);
  messenger.ShowBreakNotice();
  ASSERT_EQ(console_.pieces.size(), 2u);
  EXPECT_EQ(console_.pieces[0].text, ConsoleNl("\n"));
  EXPECT_EQ(console_.pieces[0].attr, kLightGray);
  EXPECT_EQ(console_.pieces[1].text, ConsoleNl("Нажат Ctrl-Break; стоп\n"_cp866));
  EXPECT_EQ(console_.pieces[1].attr, kLightRed);
  EXPECT_EQ(Logs().second,
            ConsoleNl(InNewLog("05-03-1999 09:05:06 Нажат Ctrl-Break; стоп\n"_cp866)));
  SetCatalogueBasePath("");
  FlushFileCache();
}

TEST(RepeatCharTest, CountsFrom0To255) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('\xFE', 3), "\xFE\xFE\xFE");
  EXPECT_EQ(RepeatChar('-', 255).size(), 255u);
  EXPECT_EQ(RepeatChar('-', 300).size(), 255u);
  EXPECT_EQ(RepeatChar('-', -1), "");
}

}  // namespace
}  // namespace quillet
