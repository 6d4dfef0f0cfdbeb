// Bases as the input of whole runs of the built jestsift: the echo that a
// real tosser made (bases/fixtures) as a JAM base, a *.MSG folder and a
// packet, cleaned with the sample rules; a damaged message; the switches
// that select a base's messages, and what they cannot be given with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/base_run_test_fixture.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

TEST_F(BaseRunTest, TheThreeFormsOfAnEchoGiveTheSameCleanedText) {
  const testing::ProgramResult first = Run({Jam(), "jam.txt"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_EQ(Run({File("msg/ru.linux.chainik"), "msg.txt"}).exit_code, 0);
  ASSERT_EQ(Run({File("pkt/ru.linux.chainik.pkt"), "pkt.txt"}).exit_code, 0);
  const std::string jam = Get("jam.txt");
  EXPECT_EQ(MessagesOf(jam).size(), 50U);
  EXPECT_EQ(Get("msg.txt"), jam);
  EXPECT_EQ(Get("pkt.txt"), jam);
  // The header block and the control lines went.
  EXPECT_EQ(jam.find(" From : "), std::string::npos);
  EXPECT_EQ(jam.find("= RU.LINUX.CHAINIK"), std::string::npos);
  EXPECT_EQ(jam.find('\x01'), std::string::npos);
  EXPECT_EQ(jam.find("SEEN-BY:"), std::string::npos);
}

TEST_F(BaseRunTest, ADamagedMessageIsShownPassedOverAndTheRunEndsWithOne) {
  std::string header = ReadFileBytes(Jam() + ".jhr");
  const std::string index = ReadFileBytes(Jam() + ".jdx");
  const std::uint32_t at = static_cast<unsigned char>(index[8 * 4 + 4]) |
                           (static_cast<unsigned char>(index[8 * 4 + 5]) << 8U) |
                           (static_cast<unsigned char>(index[8 * 4 + 6]) << 16U);
  header[at] = 'X';  // message 5 loses its signature
  Put("jam/ru.linux.chainik.jhr", header);
  const testing::ProgramResult result = Run({Jam(), "out.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(
      result.err.find("Damaged message #5 in \"" + Jam() + "\" at offset " + std::to_string(at) +
                      " of \"" + Jam() + ".jhr\": its header has no JAM signature; passed over"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(MessagesOf(Get("out.txt")).size(), 49U);
}

TEST_F(BaseRunTest, FirstAndLastSelectByNumberAndNeedOne) {
  ASSERT_EQ(Run({"--first", "10", "--last", "0012", File("pkt/ru.linux.chainik.pkt"), "out.txt"})
                .exit_code,
            0);
  EXPECT_EQ(MessagesOf(Get("out.txt")).size(), 3U);
  fs::remove(File("out.txt"));
  for (const char* bad : {"0", "x", "-1", "+3", "4294967296", "99999999999999999999", ""}) {
    const testing::ProgramResult result = Run({Jam(), "out.txt", "--last", bad});
    EXPECT_EQ(result.exit_code, 2) << bad;
    EXPECT_EQ(result.err,
              "jestsift: switch \"--last\" needs a message number from 1 to 4294967295\n"
              "Try 'jestsift --help'.\n")
        << bad;
    EXPECT_FALSE(Exists("out.txt"));
  }
}

// A text file's messages have no numbers, and --new would have nothing to
// remember them by: asked of one, the selection would be silently ignored.
TEST_F(BaseRunTest, ASelectionOfATextFileIsAUsageErrorThatTouchesNothing) {
  Put("saved.txt", Lines({"\f", "Hello, All!", "Text", "Bye"}));
  const struct {
    std::vector<std::string> switches;
    std::string named;
  } cases[] = {
      {{"--new"}, "--new"},
      {{"--first", "2"}, "--first"},
      {{"--last", "2"}, "--last"},
      {{"--last", "9", "--new"}, "--new"},
  };
  for (const auto& [switches, named] : cases) {
    for (const std::string& input : {File("saved.txt"), std::string("-"), File("missing.txt")}) {
      std::vector<std::string> arguments = switches;
      arguments.push_back(input);
      arguments.push_back("out.txt");
      const testing::ProgramResult result = Run(arguments, Get("saved.txt"));
      const std::string what = input == "-" ? "standard input" : "\"" + input + "\"";
      EXPECT_EQ(result.exit_code, 2) << named << " " << input;
      std::string expected = "jestsift: switch \"" + named;
      expected += "\" reads a message base or a packet, and " + what;
      expected += " is none\nTry 'jestsift --help'.\n";
      EXPECT_EQ(result.err, expected);
      EXPECT_FALSE(Exists("out.txt"));
      EXPECT_FALSE(Exists("jestsift.ini"));
      EXPECT_FALSE(Exists("jestsift.new"));
    }
  }
  // A packet is read whole with --new.
  ASSERT_EQ(Run({"--new", File("pkt/ru.linux.chainik.pkt"), "out.txt"}).exit_code, 0);
  EXPECT_EQ(MessagesOf(Get("out.txt")).size(), 50U);
  EXPECT_FALSE(Exists("jestsift.new"));
}

// Appending to one of the base's own files, or writing into its folder,
// would change the base that is read: never done.
TEST_F(BaseRunTest, AnOutputOrReportAmongTheBasesFilesIsAUsageError) {
  const auto jam_before = FilesOf("jam");
  const auto msg_before = FilesOf("msg");
  const std::string folder = File("msg/ru.linux.chainik");
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{Jam(), Jam() + ".jdt"},
       "the output file \"" + Jam() + ".jdt\" is a file of the JAM base \"" + Jam() + "\" (" +
           Jam() + ".jdt)"},
      {{Jam() + ".jhr", "jam/../jam/ru.linux.chainik.jlr"},
       "the output file \"jam/../jam/ru.linux.chainik.jlr\" is a file of the JAM base \"" + Jam() +
           "\" (" + Jam() + ".jlr)"},
      {{Jam(), "out.txt", "--report", Jam() + ".jdx"},
       "the report file \"" + Jam() + ".jdx\" is a file of the JAM base \"" + Jam() + "\" (" +
           Jam() + ".jdx)"},
      {{folder, folder + "/9999.msg"},
       "the output file \"" + folder + "/9999.msg\" lies in the *.MSG folder \"" + folder + "\""},
      {{folder, "out.txt", "--report", "msg/ru.linux.chainik/r.txt"},
       "the report file \"msg/ru.linux.chainik/r.txt\" lies in the *.MSG folder \"" + folder +
           "\""},
  };
  for (const auto& [arguments, problem] : cases) {
    const testing::ProgramResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << problem;
    EXPECT_EQ(result.err, "jestsift: " + problem + "\nTry 'jestsift --help'.\n");
  }
  EXPECT_FALSE(Exists("out.txt"));
  EXPECT_EQ(FilesOf("jam"), jam_before);
  EXPECT_EQ(FilesOf("msg"), msg_before);
}

}  // namespace
}  // namespace quillet
