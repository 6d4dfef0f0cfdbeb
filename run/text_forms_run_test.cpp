// Text as users keep it, through the whole program: every line-end form in
// every kind of file the program reads gives the removals and the output
// text of the CR LF original; Ctrl-Z is end padding or an ordinary byte;
// the output's lines end as the input's first line does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/test_locales.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using TextLines = std::vector<std::string>;

enum class Form { kCrLf, kLf, kCr, kMixed };

const char* FormName(Form form) {
  switch (form) {
    case Form::kCrLf:
      return "CR LF";
    case Form::kLf:
      return "LF";
    case Form::kCr:
      return "CR";
    case Form::kMixed:
      return "mixed";
  }
  return "";
}

// The lines in a form. Mixed ends them LF, CR, CR LF in turn, so that no CR
// is followed by a line that ends with a lone LF (which would read as one
// CR LF).
std::string InForm(const TextLines& lines, Form form) {
  static const char* const kMixed[] = {"\n", "\r", "\r\n"};
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    switch (form) {
      case Form::kCrLf:
        text += "\r\n";
        break;
      case Form::kLf:
        text += "\n";
        break;
      case Form::kCr:
        text += "\r";
        break;
      case Form::kMixed:
        text += kMixed[i % 3];
        break;
    }
  }
  return text;
}

// The line end of a form's first line.
std::string FirstEnd(Form form) {
  return form == Form::kCrLf ? "\r\n" : (form == Form::kCr ? "\r" : "\n");
}

// CR LF text with its line ends replaced.
std::string WithLineEnd(const std::string& crlf, const std::string& end) {
  std::string text;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") == 0) {
      text += end;
      ++i;
    } else {
      text += crlf[i];
    }
  }
  return text;
}

struct FileOfRun {
  const char* name;
  TextLines lines;
};

// A run that removes lines of every kind, each decided by another file.
const std::vector<FileOfRun>& Files() {
  static const std::vector<FileOfRun> files = {
      {"in.txt",
       {"From : Petr 1:234/5", "Subj : Test", "", "Hello, All!", "Hi, Ivan!", "This is the text.",
        "Message was edited", "Remove me too", "", "", "With best regards, Petr.", "Petr",
        "NB. Call me.", "--- Editor 1.0", " * Origin: Station (1:234/5)", "\f",
        "The second message.", " * Origin: Kept (1:234/6)"}},
      {"filter31.dat", {"; hard header", "Subj :"}},
      {"filter32.dat", {"With best regards"}},
      {"filter.dat", {"Hello, All"}},
      {"filter2.dat", {"Message was edited"}},
      {"filter2.usr", {"Remove me too"}},
      {"names.dat", {"Ivan,Vanya"}},
      {"skipdel.dat", {"1:234/6"}},
      // "NB" as a postscript marker keeps the line that the hard footer
      // would take.
      {"jestsift.ini", {"[Text]", "PS=PS,NB", "", "[Filtering]", "Max header size=12"}},
  };
  return files;
}

class TextFormsRunTest : public ProgramTest {
 protected:
  // Writes every file of the run, `changed` in `form` and the rest CR LF.
  void PutFiles(const std::string& changed, Form form) {
    for (const FileOfRun& file : Files()) {
      Put(file.name, InForm(file.lines, file.name == changed ? form : Form::kCrLf));
    }
    (void)std::remove(File("out.txt").c_str());
  }
};

TEST_F(TextFormsRunTest, EveryLineEndInEveryKindOfFileGivesTheSameRun) {
  PutFiles("", Form::kCrLf);
  const auto original = Run({"in.txt", "out.txt"});
  ASSERT_EQ(original.exit_code, 0) << original.err;
  const std::string original_output = Get("out.txt");
  // The rules of every file took part.
  for (const char* removal :
       {"cause of \"Subj :\"", "cause of \"With best regards\"", "cause of \"Hello, All\"",
        "cause of \"Message was edited\"", "cause of \"Remove me too\"", "cause of \"Ivan\""}) {
    EXPECT_NE(original.err.find(removal), std::string::npos) << removal << "\n" << original.err;
  }
  EXPECT_NE(original_output.find("NB. Call me.\r\n"), std::string::npos) << original_output;
  EXPECT_NE(original_output.find(" * Origin: Kept (1:234/6)\r\n"), std::string::npos);

  for (const FileOfRun& file : Files()) {
    for (const Form form : {Form::kCrLf, Form::kLf, Form::kCr, Form::kMixed}) {
      SCOPED_TRACE(std::string(file.name) + " with " + FormName(form));
      const std::string name = file.name;
      PutFiles(name, form);
      const auto run = Run({"in.txt", "out.txt"});
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, original.err);
      // The output's lines end as the input's first line does.
      const std::string end = name == "in.txt" ? FirstEnd(form) : "\r\n";
      EXPECT_EQ(Get("out.txt"), WithLineEnd(original_output, end));
      if (name == "jestsift.ini") {
        // Written back (its missing keys added) with its own line end.
        const std::string settings = Get("jestsift.ini");
        EXPECT_NE(settings.find("PS=PS,NB" + FirstEnd(form)), std::string::npos) << settings;
        EXPECT_NE(settings.find("Use macros=Yes" + FirstEnd(form)), std::string::npos) << settings;
        if (form != Form::kCrLf) {
          EXPECT_EQ(settings.find(form == Form::kCr ? '\n' : '\r'), std::string::npos) << settings;
        }
      }
    }
  }
}

TEST_F(TextFormsRunTest, CtrlZEndsTheInputOnlyAsItsEndPadding) {
  for (const char* name :
       {"names.dat", "filter.dat", "filter2.dat", "filter31.dat", "filter32.dat", "skipdel.dat"}) {
    Put(name, "");
  }
  struct Case {
    const char* what;
    std::string input;
    TextLines output;
  };
  // Byte 26 is written in octal: "\032B" is Ctrl-Z and "B".
  const Case cases[] = {
      {"at the end", "A\r\n\032", {"", "A", "\f"}},
      {"as padding", "A\r\n\032\032\r\n\032\n\r\032", {"", "A", "\f"}},
      {"in the middle of a line", "A\032B\r\n\f\r\nC", {"", "A\032B", "\f", "C", "\f"}},
      {"at the start of a line", "A\r\n\032B\r\n", {"", "A", "\032B", "\f"}},
      {"before more messages", "A\r\n\032\r\n\f\r\nB\r\n\032", {"", "A", "\032", "\f", "B", "\f"}},
  };
  for (const Case& c : cases) {
    Put("in.txt", c.input);
    (void)std::remove(File("out.txt").c_str());
    const auto result = Run({"in.txt", "out.txt"});
    EXPECT_EQ(result.exit_code, 0) << c.what;
    EXPECT_EQ(Get("out.txt"), Lines(c.output)) << c.what;
  }
}

TEST_F(TextFormsRunTest, OutputLinesFollowTheInputAlsoWhenAppended) {
  for (const char* name :
       {"names.dat", "filter.dat", "filter2.dat", "filter31.dat", "filter32.dat", "skipdel.dat"}) {
    Put(name, "");
  }
  struct Case {
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"A\nB\r\n", "\nA\nB\n\f\n"},
      {"A\rB", "\rA\rB\r\f\r"},
      {"A\r\nB\n", "\r\nA\r\nB\r\n\f\r\n"},
      {"A", "\r\nA\r\n\f\r\n"},  // no line end: CR LF
      {"", "\r\n"},
  };
  for (const Case& c : cases) {
    Put("in.txt", c.input);
    (void)std::remove(File("out.txt").c_str());
    ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
    EXPECT_EQ(Get("out.txt"), c.output) << ::testing::PrintToString(c.input);
  }
  // Appending to an output saved with LF ends.
  Put("out.txt", "\nearlier\n\f\n");
  Put("in.txt", "later\n");
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  EXPECT_EQ(Get("out.txt"), "\nearlier\n\f\n\nlater\n\f\n");
  // Standard output too.
  Put("in.txt", "A\nB\n");
  EXPECT_EQ(Run({"in.txt"}).out, "\nA\nB\n\f\n");
}

// The bare form-feed line is dropped only after the passes, so it still
// takes its place in the header window: "Hello, All!" on the third line lies
// outside a header of two lines.
TEST_F(TextFormsRunTest, ABareFormFeedLineCountsInTheHeaderWindow) {
  for (const char* name :
       {"names.dat", "filter2.dat", "filter31.dat", "filter32.dat", "skipdel.dat"}) {
    Put(name, "");
  }
  Put("filter.dat", Lines({"Hello, All"}));
  Put("jestsift.ini", Lines({"[Filtering]", "Max header size=2", "Max footer size=1"}));
  Put("in.txt", Lines({"A", "\f", "X", "Hello, All!", "Y"}));
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  EXPECT_EQ(Get("out.txt"), Lines({"", "A", "\f", "X", "Hello, All!", "Y", "\f"}));
  Put("in.txt", Lines({"A", "\f", "Hello, All!", "Y", "Z"}));
  (void)std::remove(File("out.txt").c_str());
  ASSERT_EQ(Run({"in.txt", "out.txt"}).exit_code, 0);
  EXPECT_EQ(Get("out.txt"), Lines({"", "A", "\f", "Y", "Z", "\f"}));
}

// A UTF-8 line typed into a rule file of code page 866 (`echo 'Чмоки' >>
// filter.dat` on a UTF-8 terminal) is named once, with its file and line;
// the file is still read whole as code page 866, so its own rules work, and
// the typed rule, read so, matches no UTF-8 message.
TEST_F(TextFormsRunTest, AUtf8LineInACp866RuleFileIsNamedOnceAndTheFileReadAsItIs) {
  PutFiles("", Form::kCrLf);
  std::string filter = InForm({"Hello, All", std::string("Привет"_cp866)}, Form::kCrLf);
  filter += "Чмоки\n";
  Put("filter.dat", filter);
  Put("in.txt", Lines({"Привет, Вася!"_cp866.data(), "Text.", "\f", "Чмоки всем", "Текст."}));
  const auto result = Run({"in.txt", "out.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string report =
      Shown("Line 3 of \"" + File("filter.dat") +
            "\" is UTF-8 in a cp866 file: re-save the file in one charset\n");
  EXPECT_NE(result.err.find(report), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(report), result.err.rfind(report));
  EXPECT_EQ(Get("out.txt"), Lines({"", "Text.", "\f", "Чмоки всем", "Текст.", "\f"}));
}

// An installed program makes its home on first use with the sample rules:
// as UTF-8 with LF under a UTF-8 or plain ASCII locale (the user's tools
// there add lines in that form), else as installed, code page 866 with CR
// LF.
TEST_F(TextFormsRunTest, TheHomeIsSeededInTheFormOfTheLocale) {
  const std::filesystem::path examples = std::filesystem::path(testing::SourceDir()) / "examples";
  std::filesystem::create_directories(File("usr/bin"));
  std::filesystem::create_directories(File("usr/share/quillet"));
  std::filesystem::copy_file(File(testing::ExecutableName("jestsift")),
                             File("usr/bin/" + testing::ExecutableName("jestsift")));
  std::filesystem::copy_file(examples / "filter.dat", File("usr/share/quillet/filter.dat"));
  const std::string installed = Get("usr/share/quillet/filter.dat");
  std::string utf8_lf;
  for (const std::string& line : testing::CrLfLines(installed)) {
    AppendFromCp866(line, Charset::kUtf8, utf8_lf);
    utf8_lf += '\n';
  }
  struct Case {
    const char* name;
    std::vector<std::string> locale;
    std::string seeded;
  };
  std::vector<Case> cases = {{"C", {"LC_ALL=C"}, utf8_lf}};
  if (!testing::RussianUtf8Locale().empty()) {
    cases.push_back({"ru_RU.UTF-8", testing::RussianUtf8Locale(), utf8_lf});
  }
  if (!testing::Koi8rLocale().empty()) {
    cases.push_back({"ru_RU.KOI8-R", testing::Koi8rLocale(), installed});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only "quillet" is made inside the configuration directory.
    std::filesystem::remove_all(File("config"));
    std::filesystem::create_directories(File("config"));
    std::filesystem::create_directories(File("home"));
    testing::ProgramRun run;
    run.program = File("usr/bin/" + testing::ExecutableName("jestsift"));
    run.directory = dir_.path();
    run.environment = c.locale;
    run.environment.push_back("HOME=" + File("home"));
    run.environment.push_back("XDG_CONFIG_HOME=" + File("config"));
    run.environment.push_back("QUILLET_HOME=");
    run.arguments = {"-q", "-"};
    run.input = "text\r\n";
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Get("config/quillet/filter.dat"), c.seeded);
  }
}

// A file name is the host's bytes, UTF-8 here: console lines and log records
// show it in the console's charset, the report in UTF-8 and a usage error
// with its own bytes, each with its control bytes in caret notation, so
// that a newline in a name starts no line of its own and an Esc no
// sequence.
TEST_F(TextFormsRunTest, AFileNameIsShownInTheFormOfEachTextAndItsControlBytesCannotAct) {
  const std::string name = "нет\n\x1B[2Jфайла.txt";
  const std::string shown = "нет^J^[[2Jфайла.txt";
  const auto missing = Run({"--report", "r.txt", name, "out.txt"});
  EXPECT_EQ(missing.exit_code, 1);
  const std::string error = "Error reading file \"" + shown + "\" #-2!";
  EXPECT_NE(missing.err.find(Shown(std::string(Cp866Form(error, Charset::kUtf8)) + "\n")),
            std::string::npos)
      << missing.err;
  // The error log is new: in the console's charset, a record a line.
  const std::string error_log = Get("jestsift.err");
  EXPECT_NE(error_log.find(" " + error + "\n"), std::string::npos) << error_log;
  EXPECT_TRUE(Get("r.txt").starts_with("Removal report of \"" + shown + "\"\n")) << Get("r.txt");

  Put(name, Lines({"\f", "Text."}));
  const auto same = Run({name, name});
  EXPECT_EQ(same.exit_code, 2);
  EXPECT_EQ(same.err, "jestsift: the output file \"" + shown + "\" is the input file \"" + shown +
                          "\"\nTry 'jestsift --help'.\n");
  for (const std::string& text : {missing.err, error_log, Get("r.txt")}) {
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
  }
}

// The reasons of error lines come in English when the locale names another
// language than Russian; Russian stays for Russian and the C locale.
TEST_F(TextFormsRunTest, ReasonsAreInTheLanguageOfTheLocale) {
  struct Case {
    std::vector<std::string> locale;
    std::string reason;
  };
  std::vector<Case> cases = {{{"LC_ALL=C"}, "(Файл не найден)"},
                             {{"LC_ALL=en_US.UTF-8"}, "(File not found)"},
                             {{"LC_ALL=", "LANG=de_DE.UTF-8"}, "(File not found)"},
                             {{"LC_ALL=ru_RU.UTF-8"}, "(Файл не найден)"}};
  if (!testing::EnglishUtf8Locale().empty()) {
    cases.push_back({testing::EnglishUtf8Locale(), "(File not found)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.locale));
    testing::ProgramRun run = RunOf({"missing.txt", "out.txt"});
    run.environment = c.locale;
    run.environment.emplace_back("QUILLET_HOME=");
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Error reading file \"missing.txt\" #-2!" +
                              std::string(testing::ConsoleLineEnd()) + c.reason),
              std::string::npos)
        << result.err;
  }
}

}  // namespace
}  // namespace quillet
