#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_options.h"

namespace quillet {
namespace {

// The program's own switches, and rows of the kinds that take arguments.
constexpr SwitchRow kTestTable[] = {
    {"/A, /About", "", "about"},    {"/Debug", "", "debug"},   {"-q, --quiet", "", "quiet"},
    {"-j, --jobs", "N", "workers"}, {"--home", "DIR", "home"},
};

class CommandLineTest : public ::testing::Test {
 protected:
  void Given(std::vector<std::string> arguments) {
    SetCommandLineArguments(std::move(arguments), SwitchTable());
  }
  void GivenWithArguments(std::vector<std::string> arguments) {
    SetCommandLineArguments(std::move(arguments), kTestTable);
  }
  void TearDown() override { SetCommandLineArguments({}, SwitchTable()); }
};

TEST_F(CommandLineTest, JoinsArgumentsWithSingleBlanksCutAt255) {
  Given({});
  EXPECT_EQ(CommandLine(), "");
  Given({"in.txt", "/StdOut", "out.txt"});
  EXPECT_EQ(CommandLine(), "in.txt /StdOut out.txt");
  Given({std::string(200, 'a'), std::string(200, 'b')});
  EXPECT_EQ(CommandLine().size(), 255u);
}

TEST_F(CommandLineTest, FileNamesAreTheWordsThatAreNoSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input, output;
  };
  const Case cases[] = {
      {{"-Debug", "  In.Txt ", "/A", "Out/File.TXT"}, "In.Txt", "Out/File.TXT"},
      {{"my messages.txt"}, "my messages.txt", ""},
      // '/' also begins every absolute path.
      {{"/StdOut", "/home/fido/echo.txt", "/about=x", "/in.txt"}, "/home/fido/echo.txt", "/in.txt"},
      {{"-", "-"}, "-", "-"},
      {{"-q", "--", "-dash.txt", "/Debug"}, "-dash.txt", "/Debug"},
      {{"--", "-", "--"}, "-", "--"},
      {{"x=/A"}, "x=/A", ""},
  };
  for (const Case& c : cases) {
    Given(c.arguments);
    const std::string arguments = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(CommandLineProblem(), "") << arguments;
    EXPECT_EQ(FileParam(1), c.input) << arguments;
    EXPECT_EQ(FileParam(2), c.output) << arguments;
    EXPECT_EQ(FileParam(3), "") << arguments;
    EXPECT_EQ(FileParam(0), "") << arguments;
  }
}

// With a switch that names the output, every file name is an input.
TEST_F(CommandLineTest, AnyNumberOfFileNamesWhenTheyAreAllowed) {
  SetCommandLineArguments({"a.txt", "b.txt", "-", "c.txt"}, kTestTable, kAnyFileNames);
  EXPECT_EQ(CommandLineProblem(), "");
  EXPECT_EQ(FileParams(), (std::vector<std::string>{"a.txt", "b.txt", "-", "c.txt"}));
  EXPECT_EQ(FileParam(4), "c.txt");
}

TEST_F(CommandLineTest, SwitchesMatchInAnyOfTheirSpellings) {
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
    bool present;
  };
  const Case cases[] = {
      {{"/StdOut"}, "/StdOut", true},
      {{"-stdout"}, "/StdOut", true},
      {{"/STDOUT"}, "-StdOut", true},
      {{"/Debug=1"}, "/Debug", true},
      {{"in.txt", "-debug=yes"}, "/Debug", true},
      {{"Debug"}, "/Debug", false},
      {{"/Debugger"}, "/Debug", false},
      {{"/?"}, "/?", true},
      {{"-?"}, "/Help", true},
      {{"-HELP"}, "/?", true},
      {{"/A"}, "/About", true},
      {{"-about"}, "/A", true},
      {{"x=/A"}, "/A", false},
      {{}, "/A", false},
      {{"-h"}, "--help", true},
      {{"--help"}, "-h", true},
      {{"-h"}, "/Help", false},
      {{"-q"}, "--quiet", true},
      {{"--quiet"}, "-q", true},
      {{"--version"}, "--version", true},
      {{"--", "--quiet"}, "--quiet", false},
  };
  for (const Case& c : cases) {
    Given(c.arguments);
    EXPECT_EQ(CommandLineProblem(), "") << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(SwitchPresent(c.name), c.present)
        << c.name << " in " << ::testing::PrintToString(c.arguments);
  }
}

TEST_F(CommandLineTest, ArgumentsFollowTheirSwitchOrStandAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
    std::string argument;
    std::string input;
  };
  const Case cases[] = {
      {{"--home", "/srv/fido", "in.txt"}, "--home", "/srv/fido", "in.txt"},
      {{"--home=my dir", "in.txt"}, "--home", "my dir", "in.txt"},
      {{"--home=", "in.txt"}, "--home", "", "in.txt"},
      {{"-j", "4", "in.txt"}, "--jobs", "4", "in.txt"},
      {{"-j4", "in.txt"}, "-j", "4", "in.txt"},
      {{"-j=4", "in.txt"}, "--jobs", "4", "in.txt"},
      {{"--jobs", "2", "--jobs=8"}, "-j", "8", ""},
      // The next word is the argument, whatever it looks like.
      {{"--home", "-q", "in.txt"}, "--home", "-q", "in.txt"},
      {{"in.txt", "-q"}, "--home", "", "in.txt"},
  };
  for (const Case& c : cases) {
    GivenWithArguments(c.arguments);
    const std::string arguments = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(CommandLineProblem(), "") << arguments;
    EXPECT_EQ(SwitchArgument(c.name), c.argument) << arguments;
    EXPECT_EQ(FileParam(1), c.input) << arguments;
  }
  GivenWithArguments({"--home", "-q"});
  EXPECT_FALSE(SwitchPresent("-q"));
}

TEST_F(CommandLineTest, TheFirstProblemIsNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const Case cases[] = {
      {{"-o", "cleaned.txt", "in.txt"}, "unknown switch \"-o\""},
      {{"in.txt", "--bogus", "-x"}, "unknown switch \"--bogus\""},
      {{"--HELP"}, "unknown switch \"--HELP\""},
      {{"-H"}, "unknown switch \"-H\""},
      {{"-qq"}, "unknown switch \"-qq\""},
      {{"--quietly"}, "unknown switch \"--quietly\""},
      {{"--stdout"}, "unknown switch \"--stdout\""},
      {{"a.txt", "b.txt", "c.txt"},
       "a third file name \"c.txt\": give INFILE and at most OUTFILE, or -o OUTFILE and the "
       "INFILEs"},
      {{"a.txt", "-", "-"},
       "a third file name \"-\": give INFILE and at most OUTFILE, or -o OUTFILE and the INFILEs"},
      // An empty variable in a script names no file; one of blanks neither.
      {{""}, "an empty file name: name a file, or \"-\" for a standard stream"},
      {{"in.txt", "  ", "out.txt"},
       "an empty file name: name a file, or \"-\" for a standard stream"},
      {{"--quiet=yes"}, "switch \"--quiet\" takes no argument"},
      {{"-q=1"}, "switch \"-q\" takes no argument"},
      {{"--jobs"}, "switch \"--jobs\" needs its argument N"},
      {{"in.txt", "-j"}, "switch \"-j\" needs its argument N"},
  };
  for (const Case& c : cases) {
    GivenWithArguments(c.arguments);
    EXPECT_EQ(CommandLineProblem(), c.problem) << ::testing::PrintToString(c.arguments);
  }
  GivenWithArguments({"in.txt", "out.txt"});
  EXPECT_EQ(CommandLineProblem(), "");
}

// A name that no row has is the program's own mistake: answered "not
// given", the user's switch would be passed over without a word.
TEST_F(CommandLineTest, AskingForANameOfNoRowAbortsNamingIt) {
  GivenWithArguments({"-q"});
  EXPECT_DEATH((void)SwitchPresent("--quiet-please"),
               "jestsift: no switch of the table is named \"--quiet-please\"");
  EXPECT_DEATH((void)SwitchArgument("/Jobs"), "no switch of the table is named \"/Jobs\"");
}

TEST_F(CommandLineTest, HelpTableShowsEveryFormAndArgumentInOneColumn) {
  EXPECT_EQ(SwitchHelpLines(kTestTable),
            (std::vector<std::string>{
                "/A, /About         - about",
                "/Debug             - debug",
                "-q, --quiet        - quiet",
                "-j, --jobs N       - workers",
                "--home DIR         - home",
                "--                 - end of switches: the words after it are file names",
                "-                  - as infile: standard input; as outfile: standard output",
            }));
  EXPECT_EQ(SwitchHelpLines(SwitchTable()).size(), SwitchTable().size() + 2);
  EXPECT_EQ(SwitchHelpLines(SwitchTable()).front(), "/?, /Help          - show this help and exit");
}

}  // namespace
}  // namespace quillet
