#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void Given(std::vector<std::string> arguments) { SetCommandLineArguments(std::move(arguments)); }
  void TearDown() override { SetCommandLineArguments({}); }
};

TEST_F(CommandLineTest, JoinsArgumentsWithSingleBlanksCutAt255) {
  Given({});
  EXPECT_EQ(CommandLine(), "");
  Given({"in.txt", "/StdOut", "out.txt"});
  EXPECT_EQ(CommandLine(), "in.txt /StdOut out.txt");
  Given({std::string(200, 'a'), std::string(200, 'b')});
  EXPECT_EQ(CommandLine().size(), 255u);
}

TEST_F(CommandLineTest, FileParamsSkipSwitchesAndKeepTheirCase) {
  Given({"-Debug", "  In.Txt ", "/A", "", "Out/File.TXT", "third"});
  EXPECT_EQ(FileParam(1), "In.Txt");
  EXPECT_EQ(FileParam(2), "Out/File.TXT");
  EXPECT_EQ(FileParam(3), "third");
  EXPECT_EQ(FileParam(4), "");
  EXPECT_EQ(FileParam(0), "");
}

TEST_F(CommandLineTest, FileNamesMayHoldBlanks) {
  Given({"my messages.txt"});
  EXPECT_EQ(FileParam(1), "my messages.txt");
}

TEST_F(CommandLineTest, AbsolutePathsAreFileNamesNotSwitches) {
  Given({"/StdOut", "/home/fido/echo.txt", "/about=x", "/in.txt", "-out.txt"});
  EXPECT_EQ(FileParam(1), "/home/fido/echo.txt");
  EXPECT_EQ(FileParam(2), "/in.txt");
  EXPECT_EQ(FileParam(3), "");
  EXPECT_TRUE(SwitchPresent("/StdOut"));
  EXPECT_TRUE(SwitchPresent("/About"));
}

TEST_F(CommandLineTest, SwitchesMatchInAnySpelling) {
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
    bool present;
  };
  const std::vector<Case> cases = {
      {{"/StdOut"}, "/StdOut", true},
      {{"-stdout"}, "/StdOut", true},
      {{"/STDOUT"}, "-StdOut", true},
      {{"/Debug=1"}, "/Debug", true},
      {{"in.txt", "-debug=yes"}, "/Debug", true},
      {{"Debug"}, "/Debug", false},
      {{"/Debugger"}, "/Debug", false},
      {{"/?"}, "/?", true},
      {{"-?"}, "/?", true},
      {{"/A"}, "/About", false},
      {{"/About"}, "/A", false},
      {{"x=/A"}, "/A", true},
      {{}, "/A", false},
  };
  for (const Case& c : cases) {
    Given(c.arguments);
    EXPECT_EQ(SwitchPresent(c.name), c.present)
        << c.name << " in " << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace quillet
