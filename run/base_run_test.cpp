// Bases as the input of whole runs of the built jestsift: the echo that a
// real tosser made (bases/fixtures) as a JAM base, a *.MSG folder and a
// packet, cleaned with the sample rules; --new across runs, after a failure
// and after a stop by a signal; a damaged message; the base never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bases/base_test_fixture.h"
#include "bases/jam_base.h"
#include "run/program_test_fixture.h"
#include "testing/signal_runner.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The messages of an output, each without the empty line that a run puts
// before its first one.
std::vector<std::string> MessagesOf(const std::string& output) {
  std::vector<std::string> messages;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = output.find("\f\r\n", at);
    std::string piece = output.substr(at, end == std::string::npos ? end : end - at);
    if (piece.starts_with("\r\n")) piece.erase(0, 2);
    if (end == std::string::npos) {
      EXPECT_TRUE(piece.empty()) << "a message without its form-feed line";
      break;
    }
    messages.push_back(piece);
    at = end + 3;
  }
  return messages;
}

// The number of the last message that --new remembers in `state`; 0 for none.
std::uint32_t RememberedNumber(const std::string& state) {
  const std::size_t line = state.find('\n');
  if (line == std::string::npos || line + 1 >= state.size()) return 0;
  return static_cast<std::uint32_t>(std::stoul(state.substr(line + 1)));
}

class BaseRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const fs::path source = testing::SourceDir();
    for (const auto& entry : fs::directory_iterator(source / "examples")) {
      if (entry.path().extension() == ".dat") {
        fs::copy_file(entry.path(), File(entry.path().filename().string()));
      }
    }
    fs::copy(source / "bases" / "fixtures" / "jam", File("jam"));
    fs::copy(source / "bases" / "fixtures" / "msg", File("msg"), fs::copy_options::recursive);
    fs::copy(source / "bases" / "fixtures" / "pkt", File("pkt"));
  }
  std::string Jam() const { return File("jam/ru.linux.chainik"); }
  // What two runs without --new write into one file: the messages up to
  // number `split` of `base`, then those after it.
  std::string SplitRuns(const std::string& base, std::uint32_t split) {
    std::filesystem::remove(File("expected.txt"));
    if (split > 0) {
      EXPECT_EQ(Run({"--last", std::to_string(split), base, "expected.txt"}).exit_code, 0);
    }
    EXPECT_EQ(Run({"--first", std::to_string(split + 1), base, "expected.txt"}).exit_code, 0);
    return Get("expected.txt");
  }
  // Every file of the JAM base and its bytes.
  std::vector<std::pair<std::string, std::string>> JamFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(File("jam"))) {
      files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
  }
};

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

TEST_F(BaseRunTest, NewFiltersOnlyWhatCameAfterTheLastRunAndLeavesTheBaseAsItWas) {
  const auto before = JamFiles();
  ASSERT_EQ(Run({Jam(), "whole.txt"}).exit_code, 0);
  ASSERT_EQ(Run({"--new", "--last", "20", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 20U);
  ASSERT_TRUE(Exists("jestsift.new"));
  EXPECT_NE(Get("jestsift.new").find("\n20 "), std::string::npos);
  ASSERT_EQ(Run({"--new", Jam() + ".JDX", "archive.txt"}).exit_code, 0);
  EXPECT_EQ(Get("archive.txt"), SplitRuns(Jam(), 20));
  ASSERT_EQ(Run({"--new", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 50U);
  EXPECT_EQ(JamFiles(), before);
}

TEST_F(BaseRunTest, NewGoesOnAfterTheLastMessageWrittenByAFailedRun) {
  ASSERT_EQ(Run({Jam(), "whole.txt"}).exit_code, 0);
  const std::string whole = Get("whole.txt");
  // The output's disk fills up a third of the way.
  testing::ProgramRun failing = RunOf({"--new", Jam(), "archive.txt"});
  failing.file_size_limit = whole.size() / 3;
  const testing::ProgramResult failed = testing::RunProgram(failing);
  EXPECT_EQ(failed.exit_code, 1);
  const std::size_t written = MessagesOf(Get("archive.txt")).size();
  EXPECT_GT(written, 0U);
  EXPECT_LT(written, 50U);
  const std::uint32_t remembered = RememberedNumber(Get("jestsift.new"));
  EXPECT_EQ(remembered, written);
  ASSERT_EQ(Run({"--new", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(Get("archive.txt"), SplitRuns(Jam(), remembered));
}

TEST_F(BaseRunTest, NewGoesOnAfterTheLastMessageWrittenByARunEndedBySignal) {
  // A base long enough to be stopped in the middle.
  std::vector<testing::JamMessageSpec> specs(3000);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    specs[i].subject = "Message " + std::to_string(i + 1);
    specs[i].msgid = "2:5020/1 " + std::to_string(100000 + i);
    specs[i].text = "Hello, All!\rLine " + std::to_string(i + 1) + " of the text\rBye\r";
  }
  const testing::JamImage image = testing::MakeJam(specs);
  Put("big.jhr", image.header);
  Put("big.jdt", image.text);
  Put("big.jdx", image.index);
  ASSERT_EQ(Run({File("big"), "whole.txt"}).exit_code, 0);
  for (const int delay_ms : {0, 20, 60}) {
    fs::remove(File("archive.txt"));
    fs::remove(File("jestsift.new"));
    testing::SignalPlan plan;
    plan.ready_text = "Filtering...";
    plan.signals = {testing::SignalToSend::kTerminate};
    plan.delay_ms = delay_ms;
    (void)testing::RunProgramWithSignals(RunOf({"--new", "-j", "2", File("big"), "archive.txt"}),
                                         plan);
    const std::uint32_t remembered =
        Exists("jestsift.new") ? RememberedNumber(Get("jestsift.new")) : 0;
    const std::string before = Get("archive.txt");
    EXPECT_EQ(MessagesOf(before).size(), remembered) << delay_ms;
    ASSERT_EQ(Run({"--new", File("big"), "archive.txt"}).exit_code, 0);
    const std::string archive = Get("archive.txt");
    std::string expected = SplitRuns(File("big"), remembered);
    if (remembered == 0 && before.empty()) expected = Get("whole.txt");
    EXPECT_TRUE(archive == expected) << delay_ms << ": " << remembered << " remembered";
  }
}

TEST_F(BaseRunTest, ADamagedMessageIsShownPassedOverAndTheRunEndsWithOne) {
  std::string header = ReadFile(Jam() + ".jhr");
  const std::string index = ReadFile(Jam() + ".jdx");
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

TEST_F(BaseRunTest, SwitchesOfTheSelectionNeedMessageNumbers) {
  for (const char* bad : {"0", "x", "4294967296", ""}) {
    const testing::ProgramResult result = Run({"--first", bad, Jam(), "out.txt"});
    EXPECT_EQ(result.exit_code, 2) << bad;
    EXPECT_FALSE(Exists("out.txt"));
  }
  ASSERT_EQ(
      Run({"--first", "10", "--last", "12", File("pkt/ru.linux.chainik.pkt"), "out.txt"}).exit_code,
      0);
  EXPECT_EQ(MessagesOf(Get("out.txt")).size(), 3U);
}

}  // namespace
}  // namespace quillet
