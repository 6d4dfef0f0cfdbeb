#include "ending/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_seam/console_device.h"
#include "ending/map_lookup.h"
#include "ending/termination.h"
#include "platform/standard_streams.h"
#include "testing/console_recorder.h"
#include "testing/crlf_lines.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using quillet::testing::ConsoleNl;

// A screen that writes what is done to it into the same log as the text, so
// that the order of colours, lines and the wait for Enter shows.
class RecordingDevice final : public ConsoleDevice {
 public:
  explicit RecordingDevice(std::string& log) : log_(log) { BindDevice(this); }
  ~RecordingDevice() override { BindDevice(nullptr); }
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  void SetTextColor(std::uint8_t color) override {
    log_ += "[color " + std::to_string(color) + "]";
  }
  void SetTextBackground(std::uint8_t) override {}
  std::uint8_t TextAttr() const override { return kLightGray; }
  void UseArea(ScreenArea) override {}
  int Columns() const override { return kDefaultScreenColumns; }
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 0; }
  void ReadLine() override { log_ += "[read line]"; }
  void Tone(int, int) override {}

 private:
  std::string& log_;
};

class ErrorReportTest : public ::testing::Test {
 protected:
  ErrorReportTest() : device_(log_) {
    console_.OnWrite([this](std::string_view bytes) { log_ += bytes; });
    clock_.SetLocal(1999, 12, 31, 23, 59, 58);
    SetErrorReportFile(dir_.File("program.err"));
    // The form the log files have not told yet: code page 866 and CR LF.
    SetErrorReportForm(Charset::kCp866, "\r\n");
    SetDefaultMapFile(dir_.File("program.map"));
    ErrorUseEnglish = true;
  }
  ~ErrorReportTest() override {
    ErrorUseEnglish = false;
    ErrorShowOnConsole = true;
    ErrorWriteReport = true;
    ErrorHideAddress = true;
    SetErrorReportFile("");
    SetDefaultMapFile("");
    SetExitCode(0);
    SetErrorAddress(0);
  }

  std::string Report() const { return dir_.Read("program.err"); }

  // The wait for Enter happens only when standard input is a terminal.
  static std::string ReadLineIfTerminal() {
    return platform::IsTerminal(platform::StandardStream::kInput) ? "[read line]" : "";
  }

  quillet::testing::TempDir dir_;
  quillet::testing::FakeClock clock_;
  std::string log_;
  quillet::testing::ConsoleRecorder console_;
  RecordingDevice device_;
};

constexpr std::string_view kMap =
    "Line numbers for batch_run.cpp(run/batch_run.cpp) segment TEXT\r\n"
    "   41 0001:0000   42 0001:0010\r\n";

TEST_F(ErrorReportTest, ANormalEndShowsAnEmptyLineAndTheExitCode) {
  SetExitCode(0);
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nNormal shutdown. Exit code: 0.\n"));
  SetExitCode(7);
  ErrorUseEnglish = false;
  log_.clear();
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nНормальное завершение. Код завершения: 7.\n"_cp866));
  EXPECT_EQ(Report(), "");
}

TEST_F(ErrorReportTest, ExitCode255IsTheStopByCtrlBreak) {
  SetExitCode(255);
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nProgram was stopped by <Ctrl-Break> !\n"));
  ErrorUseEnglish = false;
  log_.clear();
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nПрограмма прервана по <Ctrl-Break> !\n"_cp866));
  EXPECT_EQ(ExitCode(), 255);
}

TEST_F(ErrorReportTest, ARunTimeErrorShowsItsLineColouredHintsAndWaitsForEnter) {
  dir_.Write("program.map", kMap);
  SetExitCode(204);
  SetErrorAddress(0x00010004);
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl(std::string("\nERROR 204: \"") +
                            std::string("Неверный указатель в FreeMem"_cp866) +
                            "\" at 0001:0004 !\nLine # 41 in batch_run.cpp\n"
                            "[color 4]Please, inform author about this error!\n"
                            "[color 15]ERROR! Press <Enter> to exit...\n[color 7]") +
                      ReadLineIfTerminal());
  EXPECT_EQ(ExitCode(), 204);
  EXPECT_EQ(ErrorAddress(), 0u);  // hidden: no "Runtime error" line follows
  const std::string report = Report();
  EXPECT_EQ(report, "31-12-1999 23:59:58, ERROR # 204 : \"" +
                        std::string("Неверный указатель в FreeMem"_cp866) +
                        "\" at 0001:0004\r\n"
                        "WHERE: reported by ErrorDone from unit Error\r\n"
                        "Line # 41 in module batch_run.cpp\r\n" +
                        report.substr(report.find("FreeMem = ")));
  EXPECT_EQ(report.substr(report.size() - 82), std::string(80, '-') + "\r\n");
}

TEST_F(ErrorReportTest, TheRussianRunTimeErrorMessage) {
  ErrorUseEnglish = false;
  SetExitCode(200);
  SetErrorAddress(0x00020000);  // no map file: line -2, no module
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nОШИБКА 200: \"Деление на ноль\" по адресу 0002:0000 !\n"
                            "Строка # -2 в модуле \n"
                            "[color 4]Пожалуйста, сообщите об ошибке автору программы!\n"
                            "[color 15]ОШИБКА! Нажмите <Enter> для выхода...\n[color 7]"_cp866) +
                      ReadLineIfTerminal());
  EXPECT_NE(Report().find("WHERE: сообщено ErrorDone из модуля Error\r\n"
                          "Line # -2 in module \r\n"_cp866),
            std::string::npos);
}

// The report takes the form of the file the log files write it into.
TEST_F(ErrorReportTest, TheReportIsWrittenInTheFormOfTheErrorLog) {
  SetErrorReportForm(Charset::kUtf8, "\n");
  ErrorUseEnglish = false;
  ReportError(2, "", "место"_cp866, 0);
  EXPECT_EQ(Report().substr(19),
            ", ERROR #   2 : \"Файл не найден\"\nWHERE: место\n"
            "Line # -2 in module \n" +
                Report().substr(Report().find("FreeMem")));
  EXPECT_TRUE(Report().ends_with(std::string(80, '-') + "\n"));
}

TEST_F(ErrorReportTest, SettingsSwitchTheConsoleTheReportAndTheAddressOff) {
  SetExitCode(216);
  SetErrorAddress(0x00010004);
  ErrorShowOnConsole = false;
  ErrorHideAddress = false;
  ErrorDone();
  EXPECT_EQ(log_, "");  // no text, no colour, no wait
  EXPECT_EQ(ErrorAddress(), 0x00010004u);
  EXPECT_NE(Report().find(", ERROR # 216 : "), std::string::npos);
  const std::string first = Report();
  ErrorWriteReport = false;
  ErrorDone();
  EXPECT_EQ(Report(), first);
}

TEST_F(ErrorReportTest, ExitCodesAbove255Become234) {
  SetExitCode(300);
  ErrorDone();
  EXPECT_EQ(log_, ConsoleNl("\nNormal shutdown. Exit code: 300.\n"));
  EXPECT_EQ(ExitCode(), 234);
  SetExitCode(255);
  ErrorDone();
  EXPECT_EQ(ExitCode(), 255);
}

TEST_F(ErrorReportTest, TheReportLinesFollowTheCodeTextPlaceAndAddress) {
  dir_.Write("program.map", kMap);
  struct ReportCase {
    std::int16_t code;
    std::string text;
    std::string place;
    std::uint32_t address;
    std::string first_line;
    std::string line_line;
  };
  const std::string long_text(100, 't');
  const std::vector<ReportCase> cases = {
      {5, "ignored", "OpenFile", 0,
       ", ERROR #   5 : \"" + std::string("Отказано в доступе к файлу"_cp866) + "\"",
       "Line # 0 in module "},
      {0, "Settings saved", "Run", 0, " : \"Settings saved\"", "Line # 0 in module "},
      {-5, "negative", "Run", 0x0001000A, ", ERROR #  -5 : \"negative\" at 0001:000A",
       "Line # 41 in module batch_run.cpp"},
      {0, long_text, long_text, 0, " : \"" + std::string(80, 't') + "\"", "Line # 0 in module "},
  };
  for (const ReportCase& c : cases) {
    std::filesystem::remove(dir_.File("program.err"));
    ReportError(c.code, c.text, c.place, c.address);
    const std::string report = Report();
    const std::string place = c.place.substr(0, 80);
    const std::size_t memory = report.find("FreeMem = ");
    ASSERT_NE(memory, std::string::npos) << report;
    EXPECT_EQ(report.substr(0, memory), "31-12-1999 23:59:58" + c.first_line +
                                            "\r\nWHERE: " + place + "\r\n" + c.line_line + "\r\n")
        << c.code;
    const std::string memory_line = report.substr(memory, report.find("\r\n", memory) - memory);
    EXPECT_NE(memory_line.find("  MaxMemBlock = "), std::string::npos) << memory_line;
    EXPECT_EQ(report.substr(memory + memory_line.size()), "\r\n" + std::string(80, '-') + "\r\n");
  }
}

TEST_F(ErrorReportTest, ReportsAreAppendedAndAMissingFileNameWritesNone) {
  ReportError(2, "", "first", 0);
  ReportError(3, "", "second", 0);
  const std::string two = Report();
  EXPECT_NE(two.find("WHERE: first\r\n"), std::string::npos);
  EXPECT_NE(two.find("WHERE: second\r\n"), std::string::npos);
  EXPECT_LT(two.find("WHERE: first"), two.find("WHERE: second"));
  SetErrorReportFile("");
  ReportError(4, "", "third", 0);
  EXPECT_EQ(Report(), two);
  // A report file that cannot be written: nothing happens.
  SetErrorReportFile(dir_.File("missing/dir/program.err"));
  ReportError(4, "", "fourth", 0);
}

}  // namespace
}  // namespace quillet
