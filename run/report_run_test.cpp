// The removal report and the dry run end to end: the built jestsift run on a
// small set of messages and rules that shows every kind of removal, its
// report compared whole, in every form of input and with --quiet; a dry run
// that must leave every file as it was; a report that cannot be written; a
// run stopped in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ending/error_text.h"
#include "run/program_test_fixture.h"
#include "testing/dir_snapshot.h"
#include "testing/file_size_limit.h"
#include "testing/sample_files.h"
#include "testing/sanitizers.h"
#include "testing/signal_runner.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// The messages: every kind of removal, an empty first message (the input
// begins with a separator), a message of which only its form-feed line is
// left, and a hard footer match that is its own stop line.
const std::vector<std::string> kMessages = {
    "\f",                   // 1
    "@MSGID: 1:2/3 4",      // kl
    " From : Ivan Petrov",  // hh above
    " Subj : Test",         // hh match
    "Hello, All!",          // f, filter.usr
    "",
    "Text one.",
    "",
    "",  // ob
    "Text two.",
    "With best regards,",          // hf match
    "Ivan",                        // hf below
    "PS. Call me.",                // hf stop
    "--- Editor",                  // si
    " * Origin: Station (1:2/3)",  // 15, si
    "\f",                          // 16
    "Dear Ivan,",                  // nm
    "Page 2 of 3",                 // f, filter2.dat
    "Text.",
    "Cheers,",  // f, filter.dat
    "ps. bye",  // 21: hf match and stop at once: removes nothing
    "\f",       // 22
    "Hello, All!",
};

// The report after its title line ({dir} the program's directory). In: 23
// lines; removed 3 hh + 2 hf + 1 nm + 4 f + 2 si + 1 ob + 1 kl = 14; out
// 5 + 3 + 1 = 9.
const std::string kReportBody =
    R"report(Settings: Max header size=12, Max footer size=12, Sensitivity=7, PS=PS,P.S,P S,ЗЫ,З Ы,З.Ы.,ЗюЫю, Charset=CP866, Keep control lines=No, Content guards=Yes
Rule files:
  "{dir}jestsift.sdl": not there
  "{dir}jestsift.sdu": not there
  "{dir}jestsift.mcr": not there
  "{dir}jestsift.mcu": not there
  "{dir}names.dat": 2 lines
  "{dir}jestsift.nmu": not there
  "{dir}filter.dat": 3 lines
  "{dir}filter2.dat": 1 line
  "{dir}filter.usr": 1 line, 1 left out
  "{dir}jestsift.fu2": not there
  "{dir}filter31.dat": 3 lines
  "{dir}filter32.dat": 2 lines
  "{dir}jestsift.u31": not there
  "{dir}jestsift.u32": not there

Message 1, input lines 1-15: 15 lines in, 5 out
Deleted (hh)"<FF>" ... " Subj : Test" cause of "Subj :"! (lines 1-4: 3 lines)
Deleted (kl)"@MSGID: 1:2/3 4" as a control line! (line 2)
Deleted (f)"Hello, All!" cause of "Hello, All"! (line 5)
Deleted (hf)"With best regards," ... "Ivan" cause of "With best regards"! (lines 11-12: 2 lines)
Stopped (hf)"PS. Call me." cause of "Stop string"! (line 13)
Deleted (si)"--- Editor" as a service info! (line 14)
Deleted (si)" * Origin: Station (1:2/3)" as a service info! (line 15)
Deleted (ob) 1 lines cause of "One blank line" mode!

Message 2, input lines 16-21: 6 lines in, 3 out
Deleted (nm)"Dear Ivan," cause of "Ivan"! (line 17)
Deleted (f)"Page 2 of 3" cause of "Page @Num of"! (line 18)
Deleted (f)"Cheers," cause of "Cheers"! (line 20)
Deleted (hf)"ps. bye" cause of "bye"! (line 21)
Stopped (hf)"ps. bye" cause of "Stop string"! (line 21)

Message 3, input lines 22-23: 2 lines in, 1 out
Deleted (f)"Hello, All!" cause of "Hello, All"! (line 23)

== Summary ==
Run: complete.
Messages: 3 in, 2 out
Lines: 23 in, 9 out, 14 removed
(Out: the lines left after filtering; the output ends each message with a form-feed line of its own.)

Removed lines by kind:
  hh        3  hard header: from the top down to a hard header rule's match
  hf        2  hard footer: from a hard footer rule's match down to a postscript line
  nm        1  names: a line near the top or the bottom holding a listed name
  f         4  rules: a line that a line rule or a whole-message rule matched
  si        2  service information: a tearline, an origin line or a tagline
  ob        1  blank lines after the first of a run
  kl        1  control lines: kludges and SEEN-BY lines
Hard footer cuts that stopped at a postscript line, which stays: 2
Lines a content guard kept as the writer's text: 0

== Removed lines by rule file and entry ==
A line that a hard header or hard footer cut took counts for the rule that started the cut. Blank lines and comments are no entries. Under each entry, its first 20 removals (a cut as one) and the lines a content guard kept from it.

Hard header rules, "{dir}filter31.dat": 2 entries, 1 removed 3 lines, 1 removed nothing
        3  line 2: "Subj :"
             message 1, lines 1-4 (3 lines): "<FF>" ... " Subj : Test"
  Removed nothing:
           line 3: "Never header"

Hard footer rules, "{dir}filter32.dat": 2 entries, 1 removed 2 lines, 1 removed nothing
        2  line 1: "With best regards"
             message 1, lines 11-12 (2 lines): "With best regards," ... "Ivan"
  Removed nothing:
           line 2: "bye"

Line rules, "{dir}filter.usr": 1 entry, 1 removed 2 lines, 0 removed nothing
        2  line 2: "Hello, All"
             message 1, line 5: "Hello, All!"
             message 3, line 23: "Hello, All!"

Line rules, "{dir}filter.dat": 2 entries, 1 removed 1 line, 1 removed nothing
        1  line 2: "Cheers"
             message 2, line 20: "Cheers,"
  Removed nothing:
           line 3: "Unused rule"

Whole-message rules, "{dir}filter2.dat": 1 entry, 1 removed 1 line, 0 removed nothing
        1  line 1: "Page @Num of"
             message 2, line 18: "Page 2 of 3"

Names, "{dir}names.dat": 2 entries, 1 removed 1 line, 1 removed nothing
        1  line 1: "Ivan"
             message 2, line 17: "Dear Ivan,"
  Removed nothing:
           line 2: "Petr"
)report";

const std::string kFileTitle = "Removal report of \"in.txt\"\n";

class ReportRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Put("filter31.dat", Lines({"; comment", "Subj :", "Never header"}));
    Put("filter32.dat", Lines({"With best regards", "bye"}));
    // UTF-8: the first line holds a character code page 866 lacks and is
    // left out, so the rule after it is line 2 of its file.
    Put("filter.usr", Lines({"\xE2\x82\xAC left out", "Hello, All"}));
    Put("filter.dat", Lines({"", "Cheers", "Unused rule"}));
    Put("filter2.dat", Lines({"Page @Num of"}));
    Put("names.dat", Lines({"Ivan", "Petr"}));
    Put("in.txt", Lines(kMessages));
  }

  std::string Body() const {
    std::string body = kReportBody;
    for (std::size_t at; (at = body.find("{dir}")) != std::string::npos;) {
      body.replace(at, 5, dir_.path());
    }
    return body;
  }
};

TEST_F(ReportRunTest, TheReportHoldsEveryRemovalLineAndTheRulesThatRemovedThem) {
  const auto result = Run({"--report", "r.txt", "in.txt", "out.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Get("r.txt"), kFileTitle + Body());
  EXPECT_EQ(Get("out.txt"), Lines({"", "", "Text one.", "", "Text two.", "PS. Call me.", "\f",
                                   "Text.", "ps. bye", "\f"}));
}

TEST_F(ReportRunTest, EveryFormOfTheRunGivesTheSameReport) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool from_pipe;
    const char* title;
  };
  const Case cases[] = {
      {"a dry run",
       {"--dry-run", "--report", "r.txt", "in.txt", "out.txt"},
       false,
       "Removal report of \"in.txt\" (dry run: no output was written)\n"},
      {"standard input",
       {"--report", "r.txt", "-", "out.txt"},
       true,
       "Removal report of standard input\n"},
      {"quiet", {"-q", "--report=r.txt", "in.txt", "out.txt"}, false, kFileTitle.c_str()},
      {"quiet dry run from standard input to standard output",
       {"--quiet", "--dry-run", "--report", "r.txt", "-"},
       true,
       "Removal report of standard input (dry run: no output was written)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File("out.txt"));
    fs::remove(File("r.txt"));
    const auto result = Run(c.arguments, c.from_pipe ? Lines(kMessages) : std::string());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Get("r.txt"), c.title + Body());
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ReportRunTest, TheReportGoesToStandardOutputWhenTheMessagesDoNot) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--report", "-", "in.txt", "out.txt"},
        std::vector<std::string>{"--dry-run", "--report=-", "in.txt"}}) {
    SCOPED_TRACE(arguments.front());
    const auto result = Run(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string dry =
        arguments.front() == "--dry-run" ? " (dry run: no output was written)" : "";
    EXPECT_EQ(result.out, "Removal report of \"in.txt\"" + dry + "\n" + Body());
  }
  EXPECT_FALSE(Exists("-"));
}

TEST_F(ReportRunTest, TheLinesOfEveryCharsetAreReportedInUtf8) {
  // The same greeting in a UTF-8 message and in a KOI8-R one, removed by a
  // rule of code page 866.
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  const std::string koi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";
  const std::string kludge =
      "\x01"
      "CHRS: KOI8-R 2";
  Put("filter.dat", Lines({std::string("Привет"_cp866)}));
  Put("in.txt", Lines({"\f", utf8 + ", All!", "Text.", "\f", kludge, koi8 + ", All!", "Text."}));
  const auto result = Run({"--dry-run", "--report", "r.txt", "in.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string removed = "Deleted (f)\"" + utf8 + ", All!\" cause of \"" + utf8 + "\"!";
  // The messages' sections, after the settings and the rule files; the
  // kludge's byte 1 in caret notation.
  const std::string report = Get("r.txt");
  const std::size_t first = report.find("\nMessage 1");
  ASSERT_NE(first, std::string::npos) << report;
  EXPECT_EQ(report.substr(first, report.find("\n== Summary") - first),
            "\nMessage 1, input lines 1-3: 3 lines in, 2 out\n" + removed +
                " (line 2)\n\nMessage 2, input lines 4-7: 4 lines in, 2 out\n"
                "Deleted (kl)\"^ACHRS: KOI8-R 2\" as a control line! (line 5)\n" +
                removed + " (line 6)\n");
}

TEST_F(ReportRunTest, UnderEachEntryItsFirstTwentyRemovalsAndTheLinesKeptFromIt) {
  // 25 greetings, one of them inside a sentence, which the names' guard
  // keeps.
  Put("names.dat", Lines({"Ivan"}));
  Put("filter.usr", Lines({}));
  const std::string sentence = "the author, Ivan Dell, said so";
  std::vector<std::string> input;
  for (int m = 1; m <= 25; ++m) {
    input.insert(input.end(), {"\f", m == 3 ? sentence : "Hi, Ivan!", "Text."});
  }
  Put("in.txt", Lines(input));
  ASSERT_EQ(Run({"--dry-run", "--report", "r.txt", "in.txt"}).exit_code, 0);
  const std::string report = Get("r.txt");
  std::string expected = "       24  line 1: \"Ivan\"  (kept 1)\n";
  for (int m = 1; m <= 20; ++m) {
    const std::string at = "message " + std::to_string(m) + ", line " + std::to_string(3 * m - 1);
    expected += "             " + at + (m == 3 ? ": kept \"" + sentence : ": \"Hi, Ivan!") + "\"\n";
  }
  expected += "             and 5 lines more\n";
  EXPECT_NE(report.find("\nNames, \"" + File("names.dat") +
                        "\": 1 entry, 1 removed 24 lines, "
                        "0 removed nothing\n" +
                        expected),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nMessage 3, input lines 7-9: 3 lines in, 3 out\nKept (nm)\"" + sentence +
                        "\" as text! (line 8)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Lines a content guard kept as the writer's text: 1 (nm 1)\n"),
            std::string::npos);
}

TEST_F(ReportRunTest, AControlSequenceOfARemovedLineActsNeitherOnTheConsoleNorInTheReport) {
  Put("filter.usr", Lines({"Hello"}));
  Put("in.txt", Lines({"\f", "Hello \x1B[31mAll\x1B[0m!", "Text."}));
  const auto result = Run({"--dry-run", "--report", "r.txt", "in.txt"});
  ASSERT_EQ(result.exit_code, 0);
  const std::string shown = "Deleted (f)\"Hello ^[[31mAll^[[0m!\" cause of \"Hello\"!";
  EXPECT_NE(result.err.find(Shown(shown + "\n")), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x1B'), std::string::npos);
  EXPECT_NE(Get("r.txt").find(shown + " (line 2)\n"), std::string::npos) << Get("r.txt");
  EXPECT_EQ(Get("r.txt").find('\x1B'), std::string::npos);
}

TEST_F(ReportRunTest, ADryRunChangesNoFileButTheReport) {
  // Every file a real run may write, present with bytes of its own; the
  // settings lack keys that a real run would add.
  Put("out.txt", "earlier output\r\n");
  Put("jestsift.ini", Lines({"[Filtering]", "Sensitivity=7"}));
  Put("jestsift.~in", "older settings\r\n");
  Put("jestsift.log", "earlier log\r\n");
  Put("jestsift.err", "earlier errors\r\n");
  Put("r.txt", "earlier report\n");
  const auto before = testing::Snapshot(dir_.path());

  const auto dry = Run({"--dry-run", "--report", "r.txt", "in.txt", "out.txt"});
  ASSERT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(testing::Changes(before, testing::Snapshot(dir_.path())),
            (std::vector<std::string>{"jestsift.log", "r.txt"}));
  // The log keeps its records in a dry run too: here the warning about the
  // entry left out of filter.usr.
  EXPECT_NE(Get("jestsift.log").find("Entry left out"), std::string::npos);

  // Without anything to record, the report is the only file it writes.
  Put("filter.usr", Lines({"Hello, All"}));
  Put("jestsift.log", "earlier log\r\n");
  const auto quiet_dry = Run({"--dry-run", "--report", "r.txt", "in.txt", "out.txt"});
  ASSERT_EQ(quiet_dry.exit_code, 0) << quiet_dry.err;
  EXPECT_EQ(testing::Changes(before, testing::Snapshot(dir_.path())),
            (std::vector<std::string>{"filter.usr", "r.txt"}));

  // The console is that of the real run, which then writes its output, its
  // settings and their backup.
  const auto real = Run({"in.txt", "out.txt"});
  EXPECT_EQ(quiet_dry.err, real.err);
  EXPECT_EQ(
      testing::Changes(before, testing::Snapshot(dir_.path())),
      (std::vector<std::string>{"filter.usr", "jestsift.ini", "jestsift.~in", "out.txt", "r.txt"}));
}

TEST_F(ReportRunTest, AReportThatCannotBeWrittenIsShownAndEndsWithExitCodeOne) {
  // A name so long that the new file beside it, whose name is longer, can
  // never be made.
  const std::string long_name(250, 'r');
  const auto unmade = Run({"--report", long_name, "in.txt", "out.txt"});
  EXPECT_EQ(unmade.exit_code, 1);
  // The console line is cut before the name ends.
  EXPECT_NE(unmade.err.find("Error writing file \"" + long_name.substr(0, 200)), std::string::npos)
      << unmade.err;
  EXPECT_NE(unmade.err.find(Shown("\n(" + ErrorText(3) + ")\n")), std::string::npos) << unmade.err;
  EXPECT_FALSE(Exists(long_name));
  EXPECT_FALSE(Get("out.txt").empty()) << "the run goes on without its report";

  // A disk that fills up while the report is written: the earlier report
  // stays, no part of the new one is left.
  Put("r.txt", "earlier report\n");
  const std::string err_log = File("child.err");
  testing::ProgramRun run;
  run.program = File("jestsift");
  run.arguments = {"--dry-run", "--report", "r.txt", "in.txt"};
  run.directory = dir_.path();
  run.environment = {"QUILLET_HOME="};
  EXPECT_EXIT(
      {
        if (!testing::LimitFileSize(Body().size() / 2)) std::exit(2);
        const auto full = testing::RunProgram(run);
        std::ofstream(err_log, std::ios::binary) << full.err;
        std::exit(full.exit_code);
      },
      ::testing::ExitedWithCode(1), "");
  const std::string err = Get("child.err");
  EXPECT_NE(err.find(Shown("Error writing file \"r.txt\" #-101!\n(")), std::string::npos) << err;
  EXPECT_EQ(Get("r.txt"), "earlier report\n");
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("r.txt.")) << entry.path();
  }
}

TEST_F(ReportRunTest, ARunThatCouldNotFilterItsMessagesSaysWhyInItsReport) {
  struct Case {
    const char* what;
    std::string command;  // a shell line; "$0" is the report's name
    int exit_code;
    const char* run_line;
  };
  const Case cases[] = {
      {"an input that is not there", "exec ./jestsift --report \"$0\" missing.txt out.txt", 1,
       "Run: the input could not be read; nothing was filtered.\n"},
      {"an output that cannot be written", "exec ./jestsift --report \"$0\" in.txt /dev/full", 1,
       "Run: ENDED by an output failure; the messages after the last one counted here were not "
       "filtered.\n"},
      {"an input larger than the memory allowed",
       "ulimit -v 524288 && exec ./jestsift --report \"$0\" /dev/zero out.txt", 203,
       "Run: ENDED early (exit code 203: a run-time error); the messages after the last one "
       "counted here were not filtered.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Its shadow memory does not fit an address-space limit.
    if (c.exit_code == 203 && (testing::kAddressSanitizer || testing::kThreadSanitizer)) continue;
    if (c.command.find("/dev/full") != std::string::npos && !fs::exists("/dev/full")) continue;
    fs::remove(File("r.txt"));
    testing::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", c.command, "r.txt"};
    run.directory = dir_.path();
    run.environment = {"QUILLET_HOME="};
    const auto result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err.substr(0, 500);
    const std::string report = Get("r.txt");
    const std::size_t summary = report.find("\n== Summary ==\n");
    ASSERT_NE(summary, std::string::npos) << report.substr(0, 300);
    EXPECT_EQ(report.substr(summary + 15, std::string_view(c.run_line).size()), c.run_line);
    EXPECT_NE(report.find("Messages: 0 in, 0 out\n", summary), std::string::npos);
  }
}

TEST_F(ReportRunTest, AStoppedRunReportsWhatWasDoneAndSaysSo) {
  // Sample messages many times over, so that the run is in the middle of
  // its messages when the stop comes.
  testing::CopySampleRules(dir_.path());
  const std::string messages = testing::ReadSample("messages.txt");
  ASSERT_FALSE(messages.empty());
  constexpr int kRepeats = 3000;
  std::string input;
  for (int i = 0; i < kRepeats; ++i) input += messages;
  Put("in.txt", input);

  testing::ProgramRun run;
  run.program = File("jestsift");
  run.arguments = {"--dry-run", "--report", "r.txt", "in.txt"};
  run.directory = dir_.path();
  run.environment = {"QUILLET_HOME="};
  struct Case {
    testing::SignalToSend signal;
    int term_signal;  // the program ends by the signal after its exit steps
    const char* run_line;
  };
  const Case cases[] = {
      {testing::SignalToSend::kInterrupt, 2,
       "Run: STOPPED by the user (Esc or Ctrl-C); the messages after the last one counted here "
       "were not filtered.\n"},
      {testing::SignalToSend::kTerminate, 15,
       "Run: ENDED early (exit code 143: SIGTERM); the messages after the last one counted here "
       "were not filtered.\n"},
      {testing::SignalToSend::kHangup, 1,
       "Run: ENDED early (exit code 129: SIGHUP); the messages after the last one counted here "
       "were not filtered.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run_line);
    fs::remove(File("r.txt"));
    const auto result =
        testing::RunProgramWithSignals(run, {"Filtering...", {c.signal}, 30, 20000});
    ASSERT_EQ(result.term_signal, c.term_signal) << result.err.substr(0, 300);

    const std::string report = Get("r.txt");
    const std::size_t summary = report.find("\n== Summary ==\n");
    ASSERT_NE(summary, std::string::npos) << report.substr(0, 300);
    EXPECT_EQ(report.substr(summary + 15, std::string_view(c.run_line).size()), c.run_line);
    // Its counts are those of the messages it reports, fewer than all.
    std::size_t headings = 0;
    for (std::size_t at = 0; (at = report.find("\nMessage ", at)) < summary; ++at) ++headings;
    const std::size_t in_at = report.find("Messages: ", summary);
    ASSERT_NE(in_at, std::string::npos);
    const long counted = std::stol(report.substr(in_at + 10));
    EXPECT_EQ(static_cast<long>(headings), counted);
    EXPECT_LT(counted, 10L * kRepeats);
  }
}

}  // namespace
}  // namespace quillet
