#include "console/log_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console_seam/console_writer.h"
#include "ending/error_text.h"
#include "ending/exit_registry.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "testing/crlf_lines.h"
#include "testing/temp_dir.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ConsoleNl;

// Code page 866 text as a new log file holds it: in the console's charset,
// UTF-8 for the tests, which start no console.
std::string InNewLog(std::string_view cp866) {
  std::string text;
  AppendFromCp866(cp866, Charset::kUtf8, text);
  return text;
}

// The views may point into temporary strings of the calling expression; the bytes are copied into
// the result before those strings die.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

class RecordingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { BindOutput(&console_); }
  // The flush comes first because it may still report a failure through console_. The output is
  // then unbound before the sink, a member of the fixture, is destroyed. After a test that has
  // flushed already, this second flush finds no buffers.
  void TearDown() override {
    LogFlush();
    BindOutput(nullptr);
  }
  void Start() { LogStartAt(dir_.File("prog.log"), dir_.File("prog.err")); }

  testing::TempDir dir_;
  RecordingSink console_;
};

TEST_F(LogFilesTest, ARunWithoutRecordsLeavesBothFilesUntouched) {
  dir_.Write("prog.log", "old\r\n");
  Start();
  LogFlush();
  EXPECT_EQ(dir_.Read("prog.log"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("prog.err")));
  EXPECT_EQ(console_.text, "");
}

TEST_F(LogFilesTest, RecordsAreAppendedInOneGoAtTheEnd) {
  dir_.Write("prog.log", "old\r\n");
  Start();
  LogRecord("t1 first", kLogError);
  ErrorLogRecord("t1 first");
  LogRecord("t2 detail", kLogDetail);
  LogRecord("t3 too deep", 10);
  LogRecord("t4 second", kLogError);
  ErrorLogRecord("t4 second");
  EXPECT_EQ(dir_.Read("prog.log"), "old\r\n");  // nothing yet
  LogFlush();
  EXPECT_EQ(dir_.Read("prog.log"), "old\r\nt1 first\r\nt2 detail\r\nt4 second\r\n");
  EXPECT_EQ(dir_.Read("prog.err"), ConsoleNl("t1 first\nt4 second\n"));
  // Records after the flush find no buffer.
  LogRecord("late", kLogError);
  ErrorLogRecord("late");
  LogFlush();
  EXPECT_EQ(dir_.Read("prog.err"), ConsoleNl("t1 first\nt4 second\n"));
}

// A log that holds text keeps its charset and line end; a new or empty one
// takes the console's charset and the host's line end.
TEST_F(LogFilesTest, EachLogKeepsItsOwnFormAndANewOneTakesTheConsoles) {
  struct Case {
    std::string old;
    std::string added;  // the record "Ошибка" as the file takes it
  };
  const std::string record("Ошибка"_cp866);
  for (const Case& c : {
           Case{"", ConsoleNl(InNewLog(record) + "\n")},
           Case{std::string("старая\r\n"_cp866), record + "\r\n"},
           Case{"старая\n", InNewLog(record) + "\n"},
           Case{"old\r", record + "\r"},
       }) {
    SCOPED_TRACE(c.old);
    dir_.Write("prog.log", c.old);
    Start();
    LogRecord(record, kLogError);
    LogFlush();
    EXPECT_EQ(dir_.Read("prog.log"), c.old + c.added);
  }
}

TEST_F(LogFilesTest, ALogFileThatCannotBeWrittenIsReportedAndRecordedInTheErrorLog) {
  std::filesystem::create_directory(dir_.File("prog.log"));
  Start();
  LogRecord("t1 bad", kLogError);
  ErrorLogRecord("t1 bad");
  LogFlush();
  const std::string message = Join({"Ошибка записи ("_cp866, ErrorText(5),
                                    ") протокола в файл "_cp866, dir_.File("prog.log"), "!"});
  EXPECT_EQ(console_.text, ConsoleNl(message + "\n"));
  EXPECT_EQ(dir_.Read("prog.err"), ConsoleNl("t1 bad\n" + InNewLog(message) + "\n"));
}

TEST_F(LogFilesTest, AnErrorLogThatCannotBeWrittenIsShownOnTheConsoleOnly) {
  std::filesystem::create_directory(dir_.File("prog.err"));
  Start();
  LogRecord("t1 bad", kLogError);
  ErrorLogRecord("t1 bad");
  LogFlush();
  EXPECT_EQ(console_.text,
            ConsoleNl(Join({"Ошибка записи ("_cp866, ErrorText(5),
                            ") протокола ошибок в файл "_cp866, dir_.File("prog.err"), "!\n"})));
  EXPECT_EQ(dir_.Read("prog.log"), ConsoleNl("t1 bad\n"));
}

TEST_F(LogFilesTest, BothLogsOfAHomeThatCannotBeWrittenMakeOneReport) {
  dir_.Write("plain", "");
  ProgramHome home;
  home.dir = dir_.File("plain/home/");  // beneath a file: never a directory
  UseProgramHome(home);
  LogStartAt(home.dir + "prog.log", home.dir + "prog.err");
  LogRecord("t1 bad", kLogError);
  ErrorLogRecord("t1 bad");
  LogFlush();
  SetProgramHome("");
  EXPECT_EQ(console_.text,
            ConsoleNl(Join({"Cannot write into the home ", home.dir, " (", ErrorText(3),
                            "): the settings and logs of this run are not saved.\n"})));
}

TEST_F(LogFilesTest, AppendRecordWritesAtOnceAndReportsItsFailures) {
  Start();
  AppendRecord(dir_.File("now.log"), "one");
  AppendRecord(dir_.File("now.log"), "two");
  EXPECT_EQ(dir_.Read("now.log"), ConsoleNl("one\ntwo\n"));
  EXPECT_EQ(console_.text, "");

  // A file that can be neither opened nor created.
  const std::string missing = dir_.File("no/such/dir.log");
  AppendRecord(missing, "lost");
  const std::string open_failure =
      Join({"Ошибка открытия ("_cp866, ErrorText(3), ") log-файла "_cp866, missing, "!"});
  EXPECT_EQ(console_.text, ConsoleNl(open_failure + "\n"));

  // A write that fails: the device that is always full.
  console_.text.clear();
  AppendRecord("/dev/full", "lost");
  const std::string write_failure =
      Join({"Ошибка записи ("_cp866, ErrorText(101), ") log-record в файл /dev/full!"_cp866});
  EXPECT_EQ(console_.text, ConsoleNl(write_failure + "\n"));

  // Failures of the error log itself are not recorded in it.
  console_.text.clear();
  std::filesystem::create_directory(dir_.File("prog.err.d"));
  LogStartAt(dir_.File("prog.log"), dir_.File("prog.err.d"));
  AppendRecord(dir_.File("prog.err.d"), "lost");
  EXPECT_NE(console_.text, "");
  LogStartAt(dir_.File("prog.log"), dir_.File("prog.err"));
  AppendRecord(missing, "lost");
  LogFlush();
  EXPECT_EQ(dir_.Read("prog.err"), ConsoleNl(InNewLog(open_failure) + "\n"));
}

// Logs started when the program is ending already cannot wait for an exit
// procedure: each record goes to its file at once.
TEST(LogFilesDeathTest, LogsStartedOnceTheProgramIsEndingWriteAtOnce) {
  testing::TempDir dir;
  EXPECT_EXIT(
      {
        ProgramHome home;
        home.dir = dir.path() + "/";
        UseProgramHome(home);
        ExitRegistryStart();
        RunExitProcs();
        LogStart();
        LogRecord("late record", kLogError);
        ErrorLogRecord("late error");
        std::_Exit(0);  // no exit procedure would run anyway
      },
      ::testing::ExitedWithCode(0), "");
  const std::string program = ProgramPath().substr(DirPart(ProgramPath()).size());
  EXPECT_EQ(dir.Read(ChangeExt(program, ".log")), ConsoleNl("late record\n"));
  EXPECT_EQ(dir.Read(ChangeExt(program, ".err")), ConsoleNl("late error\n"));
}

}  // namespace
}  // namespace quillet
