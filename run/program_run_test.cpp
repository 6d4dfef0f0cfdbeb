// The program end to end: the built jestsift run in a temporary directory
// that holds a copy of it and its rule files, without a terminal, so that
// console text goes to standard error as plain text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/sample_files.h"
#include "testing/test_locales.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

const std::string kBanner = Shown(
    "\n>>>  Quillet, v1.02 dd 20000512  <<<\n"
    "{ Using Quillet engine, v1.11 dd 20000709 }\n\n");

// The help of a program whose home is `dir`, as /? and a run without
// arguments show it.
std::string Help(const std::string& dir) {
  return Shown(
      "Run: JestSift.exe infile.ext [outfile.ext]\n"
      "/?, /Help          - show this help and exit\n"
      "/A, /About         - some words about author\n"
      "/StdOut            - console text to standard output (give an outfile)\n"
      "/Debug             - show the fault address after a run-time error\n"
      "-h, --help         - show this help on standard output and exit\n"
      "--version          - show the program's and the engine's versions and exit\n"
      "-q, --quiet        - show only error lines and the final message\n"
      "--home DIR         - keep rule files, settings and logs in DIR\n"
      "-j, --jobs N       - filter on N threads (default: one per core)\n"
      "-o, --output FILE  - filter every INFILE into a new FILE, put in place at last\n"
      "--report FILE      - report the removals and rules to FILE (-: standard output)\n"
      "--dry-run          - filter, show and report; write no output and no settings\n"
      "--new              - of a base only the messages after the last --new run\n"
      "--first N          - of a base or packet the messages from number N on\n"
      "--last N           - of a base or packet the messages up to number N\n"
      "--                 - end of switches: the words after it are file names\n"
      "-                  - as infile: standard input; as outfile: standard output\n"
      "\n\n"
      "You must have names.dat and filter.dat to work!\n"
      "Russian \"H\" and \"p\" are changing to English!\n"
      "Home: " +
      dir +
      " (the program's own directory)\n"
      "\n");
}

std::string End(int result, int exit_code) {
  return Shown("\nResult=" + std::to_string(result) +
               "\nWork done.\n\nNormal shutdown. Exit code: " + std::to_string(exit_code) + ".\n");
}

const std::string kFiltering = Shown("\nFiltering...\n");

class ProgramRunTest : public ProgramTest {
 protected:
  // A rule set under which nothing but blank-line runs is removed.
  void NoRules() {
    for (const char* name : {"names.dat", "filter.dat", "filter2.dat", "filter31.dat",
                             "filter32.dat", "skipdel.dat"}) {
      Put(name, "");
    }
  }
};

// A run without arguments filters nothing: a script must not take it for
// a success. The help asked for is one.
TEST_F(ProgramRunTest, HelpIsShownForNoArgumentsForHelpSwitchesAndForAboutWithoutAFile) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
  };
  for (const Case& c : {Case{{}, 2}, Case{{"-q"}, 2}, Case{{"/?"}, 0}, Case{{"in.txt", "-HELP"}, 0},
                        Case{{"/A"}, 0}}) {
    // Without a settings file the load result is the read's -2.
    (void)std::remove(File("jestsift.ini").c_str());
    const auto result = Run(c.arguments);
    if (c.arguments != std::vector<std::string>{"-q"}) {
      EXPECT_EQ(result.err, kBanner + Help(dir_.path()) + End(-2, c.exit_code))
          << ::testing::PrintToString(c.arguments);
    }
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments);
    EXPECT_TRUE(Exists("jestsift.ini"));
  }
}

TEST_F(ProgramRunTest, AboutTextEndsWithThanks) {
  const auto result = Run({"in.txt", "/About"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find(Shown("Thank you for using this software!\n\n\nResult=")),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(Exists("in.txt"));
}

TEST_F(ProgramRunTest, FirstRunCreatesTheSettingsFileWithAllTwelveKeys) {
  ASSERT_EQ(Run({}).exit_code, 2);
  EXPECT_EQ(Get("jestsift.ini"),
            Lines({"[Text]", std::string("PS=PS,P.S,P S,ЗЫ,З Ы,З.Ы.,ЗюЫю"_cp866), "", "[Filtering]",
                   "Sensitivity=7", "Max header size=12", "Max footer size=12", "Filtering level=3",
                   "Save second name=No", "Skip blanks=Yes", "Separate blocks=Yes",
                   "Use hard removal=Yes", "Use macros=Yes", "Keep control lines=No",
                   "Content guards=Yes"}));
  // The sample settings are these.
  EXPECT_EQ(Get("jestsift.ini"), testing::ReadSample("jestsift.ini"));
  // A second run finds the file; nothing in it changes, so it is left as it
  // is and no backup is made.
  const std::string first = Get("jestsift.ini");
  const auto second = Run({});
  EXPECT_EQ(second.err, kBanner + Help(dir_.path()) + End(0, 2));
  EXPECT_EQ(Get("jestsift.ini"), first);
  EXPECT_FALSE(Exists("jestsift.~in"));
}

TEST_F(ProgramRunTest, SettingsAreWrittenBackInTheirOwnForm) {
  Put("jestsift.ini",
      Lines({"[Filtering]", "Sensitivity=300", "Skip blanks=true", "Use macros=нет"_cp866.data()}));
  ASSERT_EQ(Run({}).exit_code, 2);
  const std::string ini = Get("jestsift.ini");
  EXPECT_NE(ini.find("Sensitivity=300\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Skip blanks=Yes\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Use macros=No\r\n"), std::string::npos) << ini;
}

TEST_F(ProgramRunTest, ASettingsFileInUtf8IsReadAndWrittenBackInUtf8) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string original = Lines(
      {mark + "; «Мои» настройки", "[Text]", "PS=ЗЫ,P.S.", "", "[Filtering]", "Use macros=нет"});
  Put("jestsift.ini", original);
  ASSERT_EQ(Run({}).exit_code, 2);
  // "нет" was read as the word for No; the rest stays as it was written.
  EXPECT_EQ(
      Get("jestsift.ini"),
      Lines({mark + "; «Мои» настройки", "[Text]", "PS=ЗЫ,P.S.", "", "[Filtering]", "Use macros=No",
             "Sensitivity=7", "Max header size=12", "Max footer size=12", "Filtering level=3",
             "Save second name=No", "Skip blanks=Yes", "Separate blocks=Yes",
             "Use hard removal=Yes", "Keep control lines=No", "Content guards=Yes"}));
  EXPECT_EQ(Get("jestsift.~in"), original);
}

// A sensitivity beyond 255 is the strictest one, never the loosest that its
// low byte would be: 256 wrapped to 0 would let the rule remove both lines,
// 300 wrapped to 44 the one it equals (1000 div 10 = 100); from 100 on no
// rule removes a line.
TEST_F(ProgramRunTest, SensitivityBeyondItsByteIsTheStrictest) {
  NoRules();
  Put("filter2.dat", Lines({"Remove me!"}));
  Put("in.txt", Lines({"Remove me! and the rest", "Remove me!"}));
  for (const char* sensitivity : {"256", "300"}) {
    SCOPED_TRACE(sensitivity);
    Put("jestsift.ini", Lines({"[Filtering]", std::string("Sensitivity=") + sensitivity}));
    (void)std::remove(File("out.txt").c_str());
    const auto result = Run({"in.txt", "out.txt"});
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(Get("out.txt"), Lines({"", "Remove me! and the rest", "Remove me!", "\f"}));
    EXPECT_NE(result.err.find(Shown(std::string("Setting \"Sensitivity=") + sensitivity +
                                    "\" is out of range: 255 is used.\n")),
              std::string::npos)
        << result.err;
    // The file keeps what the user wrote.
    EXPECT_NE(Get("jestsift.ini").find(std::string("Sensitivity=") + sensitivity + "\r\n"),
              std::string::npos);
  }
}

TEST_F(ProgramRunTest, WorkedExampleThroughTheWholeProgram) {
  Put("jestsift.ini",
      Lines({"[Filtering]", "Max header size=12", "Max footer size=12", "Sensitivity=7"}));
  Put("filter31.dat", Lines({"Subj :"}));
  Put("filter32.dat", Lines({"With best regards"}));
  Put("filter.dat", Lines({"Hello, All"}));
  Put("filter2.dat", Lines({"Message was edited"}));
  Put("names.dat", Lines({"Ivan"}));
  Put("skipdel.dat", Lines({"1:234/6"}));
  Put("in.txt", Lines({"From : Petr 1:234/5", "Subj : Test", "", "", "Hello, All!", "", "Hi, Ivan!",
                       "This is the text.", "", "", "", "With best regards, Petr.", "Petr", "",
                       "PS. Call me.", "--- Editor 1.0", " * Origin: Station (1:234/5)"}));
  const auto result = Run({"in.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Get("out.txt"), Lines({"", "", "This is the text.", "", "PS. Call me.", "\f"}));
  EXPECT_EQ(result.err,
            kBanner + kFiltering +
                Shown("Deleted (hh)\"Subj : Test\" cause of \"Subj :\"!\n"
                      "Deleted (hh)\"From : Petr 1:234/5\" cause in hard header!\n"
                      "Deleted (ob) 3 lines cause of \"One blank line\" mode!\n"
                      "Deleted (hf)\"With best regards, Petr.\" cause of \"With best regards\"!\n"
                      "Deleted (hf)\"Petr\" cause in hard footer!\n"
                      "Deleted (hf)\"\" cause in hard footer!\n"
                      "Stopped (hf)\"PS. Call me.\" cause of \"Stop string\"!\n"
                      "Deleted (f)\"Hello, All!\" cause of \"Hello, All\"!\n"
                      "Deleted (nm)\"Hi, Ivan!\" cause of \"Ivan\"!\n"
                      "Deleted (ob) 1 lines cause of \"One blank line\" mode!\n"
                      "Deleted (si)\"--- Editor 1.0\" as a service info!\n"
                      "Deleted (si)\" * Origin: Station (1:234/5)\" as a service info!\n") +
                End(0, 0));
  // A run without errors leaves no log files.
  EXPECT_FALSE(Exists("jestsift.log"));
  EXPECT_FALSE(Exists("jestsift.err"));
}

// The sample rule set on the sample messages leaves what the examples say
// it leaves. Blank and form-feed lines are not compared: they show how
// messages are separated, not what the rules removed.
TEST_F(ProgramRunTest, SampleRulesLeaveTheSampleResult) {
  testing::CopySampleRules(dir_.path());
  Put("jestsift.ini", testing::ReadSample("jestsift.ini"));
  const auto result = Run({testing::SamplePath("messages.txt").string(), "out.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto text_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : testing::CrLfLines(text)) {
      if (!line.empty() && line != "\f") lines.push_back(line);
    }
    return lines;
  };
  EXPECT_EQ(text_lines(Get("out.txt")), text_lines(testing::ReadSample("messages-cleaned.txt")));
}

TEST_F(ProgramRunTest, ControlLinesGoUnlessTheSettingsKeepThem) {
  NoRules();
  const std::vector<std::string> message = {"@MSGID: 2:5020/1 4f903477", "\x01PID: Ed 1.0", "Text.",
                                            "SEEN-BY: 46/50 50/361"};
  Put("in.txt", Lines(message));
  const auto removed = Run({"in.txt", "out.txt"});
  EXPECT_EQ(removed.exit_code, 0);
  EXPECT_EQ(Get("out.txt"), Lines({"", "Text.", "\f"}));
  EXPECT_NE(removed.err.find(Shown("Deleted (kl)\"@MSGID: 2:5020/1 4f903477\" as a control line!\n"
                                   "Deleted (kl)\"^APID: Ed 1.0\" as a control line!\n"
                                   "Deleted (kl)\"SEEN-BY: 46/50 50/361\" as a control line!\n")),
            std::string::npos)
      << removed.err;

  Put("jestsift.ini", Lines({"[Filtering]", "Keep control lines=Yes"}));
  (void)std::remove(File("out.txt").c_str());
  const auto kept = Run({"in.txt", "out.txt"});
  EXPECT_EQ(kept.exit_code, 0);
  std::vector<std::string> output = {""};
  output.insert(output.end(), message.begin(), message.end());
  output.push_back("\f");
  EXPECT_EQ(Get("out.txt"), Lines(output));
  EXPECT_EQ(kept.err.find("(kl)"), std::string::npos) << kept.err;
}

struct SeparatorCase {
  const char* what;
  std::vector<std::string> input;
  std::vector<std::string> output;
  int messages;
};

TEST_F(ProgramRunTest, SeparatorLinesOpenTheNextMessage) {
  NoRules();
  // A bare form-feed line at the top of a message is not written: the
  // form-feed line after the message before separates it already. A message
  // left with no line is not written at all.
  const std::vector<SeparatorCase> cases = {
      {"two messages", {"A", "\f", "B"}, {"", "A", "\f", "B", "\f"}, 2},
      {"a final separator is a message of its own", {"A", "\f"}, {"", "A", "\f"}, 2},
      {"a final separator with text is written", {"A", "\fend"}, {"", "A", "\f", "\fend", "\f"}, 2},
      {"a separator first gives an empty first message", {"\f", "A"}, {"", "A", "\f"}, 2},
      {"two separators in a row", {"A", "\f", "\f", "B"}, {"", "A", "\f", "B", "\f"}, 3},
      {"a separator with text", {"A", "\fnext", "B"}, {"", "A", "\f", "\fnext", "B", "\f"}, 2},
      {"a form feed with more on its line is no bare line",
       {"\f ", "A"},
       {"", "\f ", "A", "\f"},
       2},
      {"an empty input", {}, {""}, 0},
  };
  for (const SeparatorCase& c : cases) {
    Put("in.txt", Lines(c.input));
    (void)std::remove(File("out.txt").c_str());
    const auto result = Run({"in.txt", "out.txt"});
    EXPECT_EQ(result.exit_code, 0) << c.what;
    EXPECT_EQ(Get("out.txt"), Lines(c.output)) << c.what;
    std::string expected = kBanner;
    for (int i = 0; i < c.messages; ++i) expected += kFiltering;
    EXPECT_EQ(result.err, expected + End(0, 0)) << c.what;
  }
}

TEST_F(ProgramRunTest, RunsAppendToAnExistingOutput) {
  NoRules();
  Put("in.txt", Lines({"text"}));
  Put("out.txt", Lines({"earlier"}) + "\x1a");
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  EXPECT_EQ(Get("out.txt"), Lines({"earlier", "", "text", "\f", "", "text", "\f"}));
}

TEST_F(ProgramRunTest, WithoutAnOutputFileTheMessagesGoToStandardOutput) {
  NoRules();
  Put("in.txt", Lines({"text", "", "", "more"}));
  const auto result = Run({"in.txt"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, Lines({"", "text", "", "more", "\f"}));
  EXPECT_EQ(result.err, kBanner + kFiltering +
                            Shown("Deleted (ob) 1 lines cause of \"One blank line\" mode!\n") +
                            End(0, 0));
}

TEST_F(ProgramRunTest, StdOutSendsConsoleTextToStandardOutputInAnySpelling) {
  NoRules();
  Put("in.txt", Lines({"text"}));
  for (const char* spelling : {"/StdOut", "-stdout", "/STDOUT"}) {
    (void)std::remove(File("out.txt").c_str());
    const auto result = Run({"in.txt", "out.txt", spelling});
    EXPECT_EQ(result.exit_code, 0) << spelling;
    EXPECT_EQ(result.out, kBanner + kFiltering + End(0, 0)) << spelling;
    EXPECT_EQ(result.err, "") << spelling;
    EXPECT_EQ(Get("out.txt"), Lines({"", "text", "\f"})) << spelling;
  }
}

TEST_F(ProgramRunTest, MissingInputIsReportedLoggedAndEndsWithExitCodeOne) {
  NoRules();
  const auto result = Run({"missing.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  const std::string first = "Error reading file \"missing.txt\" #-2!";
  const std::string second = "(" + std::string("Файл не найден"_cp866) + ")";
  EXPECT_EQ(result.err, kBanner + Shown(first + "\n" + second + "\n") + End(-2, 1));
  EXPECT_FALSE(Exists("out.txt"));
  // Both logs, new, hold the two records as the console shows them, each
  // behind a time stamp and a blank.
  for (const char* log : {"jestsift.log", "jestsift.err"}) {
    const std::vector<std::string> records = testing::ConsoleLines(Get(log));
    ASSERT_EQ(records.size(), 2u) << log;
    EXPECT_EQ(records[0].substr(20), first) << log;
    EXPECT_EQ(records[1].substr(20), Shown(second)) << log;
  }
}

// A directory given as the output says so; its code is access denied.
TEST_F(ProgramRunTest, AnUnwritableOutputIsReportedOnceAndEndsTheBatch) {
  NoRules();
  Put("in.txt", Lines({"A", "\f", "B"}));
  Put("out.txt/keep", "");  // out.txt is a directory
  const auto result = Run({"in.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  const std::string failure =
      "Error writing file \"out.txt\" #-5!\n(" + std::string("Это каталог"_cp866) + ")\n";
  EXPECT_EQ(result.err, kBanner + Shown(failure) + End(-5, 1));
}

// A missing rule file is named as the user knows it, and the fallback name
// looked for after it; a run with neither filter.dat nor names.dat filters
// what it can and ends with exit code 1.
TEST_F(ProgramRunTest, MissingRuleFilesAreReportedWithTheirFallbackNamesAndTheRunGoesOn) {
  Put("in.txt", Lines({"text"}));
  const auto result = Run({"in.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  const std::string not_found = "(" + std::string("Файл не найден"_cp866) + ")\n";
  std::string expected;
  for (const auto& [file, ext] :
       {std::pair{"filter.dat", "flt"}, std::pair{"filter2.dat", "fl2"},
        std::pair{"filter31.dat", "f31"}, std::pair{"filter32.dat", "f32"}}) {
    expected += "Error reading filter file \"" + File(file) + "\" or \"" +
                File(std::string("jestsift.") + ext) + "\" #-2!\n" + not_found;
  }
  expected += "Error reading names file \"" + File("names.dat") + "\" or \"" +
              File("jestsift.nam") + "\" #-2!\n" + not_found;
  EXPECT_EQ(result.err, kBanner + Shown(expected) + kFiltering + End(0, 1));
  EXPECT_EQ(Get("out.txt"), Lines({"", "text", "\f"}));
}

TEST_F(ProgramRunTest, AnUnreadableRuleFileAndAnOutOfRangeSettingAreReportedAsThemselves) {
  NoRules();
  std::filesystem::remove(File("filter2.dat"));
  std::filesystem::create_directory(File("filter2.dat"));  // there, but no file to read
  Put("jestsift.ini", Lines({"[Filtering]", "Max header size=70000"}));
  Put("in.txt", Lines({"text"}));
  const auto result = Run({"in.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(
      result.err,
      kBanner +
          Shown("Setting \"Max header size=70000\" is out of range: 32767 is used.\n"
                "Error reading filter file \"" +
                File("filter2.dat") + "\" #-5!\n(" + std::string("Это каталог"_cp866) + ")\n") +
          kFiltering + End(0, 1));
  EXPECT_NE(Get("jestsift.ini").find("Max header size=32767\r\n"), std::string::npos);
  EXPECT_EQ(Get("out.txt"), Lines({"", "text", "\f"}));
}

// Console text follows the locale's charset (UTF-8 for the plain ASCII of
// the C locale); a log file begun empty takes the console's charset and the
// host's line end; the output keeps the input's bytes.
TEST_F(ProgramRunTest, ConsoleTextFollowsTheLocaleWhileFilesKeepTheirBytes) {
  struct Locale {
    const char* name;
    std::vector<std::string> environment;
    Charset charset;
  };
  std::vector<Locale> locales = {{"C", {"LC_ALL=C"}, Charset::kUtf8},
                                 {"C.UTF-8", {"LC_ALL=C.UTF-8"}, Charset::kUtf8}};
  if (!testing::Koi8rLocale().empty()) {
    locales.push_back({"ru_RU.KOI8-R", testing::Koi8rLocale(), Charset::kKoi8r});
  }
  if (!testing::Cp866Locale().empty()) {
    locales.push_back({"ru_RU.IBM866", testing::Cp866Locale(), Charset::kCp866});
  }
  const std::string greeting(std::string("Привет, Вася!"_cp866));
  const std::string not_found = "(" + std::string("Файл не найден"_cp866) + ")";
  for (const Locale& locale : locales) {
    SCOPED_TRACE(locale.name);
    for (const char* name : {"jestsift.log", "jestsift.err", "out.txt"}) Put(name, "");
    for (const char* name :
         {"filter.dat", "filter31.dat", "filter32.dat", "skipdel.dat"}) {  // no names.dat
      Put(name, "");
    }
    Put("filter2.dat", Lines({std::string("Привет"_cp866)}));
    Put("in.txt", Lines({greeting, std::string("Текст"_cp866)}));
    testing::ProgramRun run;
    run.program = File("jestsift");
    run.arguments = {"in.txt", "out.txt"};
    run.directory = dir_.path();
    run.environment = locale.environment;
    const testing::ProgramResult result = testing::RunProgram(run);
    ASSERT_EQ(result.exit_code, 0);
    std::string console =
        "\n>>>  Quillet, v1.02 dd 20000512  <<<\n"
        "{ Using Quillet engine, v1.11 dd 20000709 }\n\n";
    console += "Error reading names file \"" + File("names.dat") + "\" or \"" +
               File("jestsift.nam") + "\" #-2!\n";
    console += not_found + "\n";
    console += "\nFiltering...\n";
    console += "Deleted (f)\"" + greeting + "\" cause of \"";
    console += "Привет"_cp866;
    console += "\"!\n\nResult=0\nWork done.\n\nNormal shutdown. Exit code: 0.\n";
    std::string expected;
    AppendFromCp866(testing::ConsoleNl(console), locale.charset, expected);
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(Get("out.txt"), Lines({"", std::string("Текст"_cp866), "\f"}));
    std::string logged;
    AppendFromCp866(testing::ConsoleNl(not_found + "\n"), locale.charset, logged);
    const std::string log = Get("jestsift.log");
    EXPECT_TRUE(log.ends_with(logged)) << log;
  }
}

// A UTF-8 message and a KOI8-R one (the settings' charset for messages that
// show none) lose what their text loses in code page 866; the console shows
// their removal lines in the locale's charset, the output keeps their bytes.
TEST_F(ProgramRunTest, MessagesInUtf8AndKoi8rLoseWhatTheirTextLosesAndKeepTheirBytes) {
  const std::string greeting(std::string("Привет, Вася!"_cp866));
  const std::string name(std::string("Олег"_cp866));
  const std::string text(std::string("Текст"_cp866));
  auto in = [](const std::string& cp866, Charset charset) {
    std::string bytes;
    AppendFromCp866(cp866, charset, bytes);
    return bytes;
  };
  std::vector<std::pair<Charset, std::vector<std::string>>> locales = {
      {Charset::kUtf8, {"LC_ALL=C.UTF-8"}}};
  if (!testing::Cp866Locale().empty())
    locales.emplace_back(Charset::kCp866, testing::Cp866Locale());
  for (const auto& [console, environment] : locales) {
    SCOPED_TRACE(console == Charset::kUtf8 ? "C.UTF-8" : "ru_RU.IBM866");
    for (const char* file : {"filter2.dat", "filter31.dat", "filter32.dat", "skipdel.dat"}) {
      Put(file, "");
    }
    Put("filter.dat", Lines({std::string("Привет"_cp866)}));
    Put("names.dat", Lines({name}));
    Put("jestsift.ini", Lines({"[Text]", "Charset=KOI8-R"}));
    Put("in.txt", Lines({in(greeting, Charset::kUtf8), in(name, Charset::kUtf8),
                         in(text, Charset::kUtf8), "\f", in(greeting, Charset::kKoi8r),
                         in(name, Charset::kKoi8r), in(text, Charset::kKoi8r)}));
    (void)std::remove(File("out.txt").c_str());
    testing::ProgramRun run;
    run.program = File("jestsift");
    run.arguments = {"in.txt", "out.txt"};
    run.directory = dir_.path();
    run.environment = environment;
    const testing::ProgramResult result = testing::RunProgram(run);
    ASSERT_EQ(result.exit_code, 0);
    std::string removals = "Deleted (f)\"";
    removals += greeting;
    removals += "\" cause of \"";
    removals += "Привет"_cp866;
    removals += "\"!\nDeleted (nm)\"";
    removals += name;
    removals += "\" cause of \"";
    removals += name;
    removals += "\"!\n";
    std::string console_text =
        "\n>>>  Quillet, v1.02 dd 20000512  <<<\n{ Using Quillet engine, v1.11 dd 20000709 }\n\n";
    for (int message = 0; message < 2; ++message) console_text += "\nFiltering...\n" + removals;
    console_text += "\nResult=0\nWork done.\n\nNormal shutdown. Exit code: 0.\n";
    std::string expected;
    AppendFromCp866(testing::ConsoleNl(console_text), console, expected);
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(Get("out.txt"),
              Lines({"", in(text, Charset::kUtf8), "\f", in(text, Charset::kKoi8r), "\f"}));
  }
}

}  // namespace
}  // namespace quillet
