// The fixtures that a real tosser made of one echo: its JAM base, its *.MSG
// folder and the packet it sent on hold the same messages, and each message
// keeps the text of the corpus message it was made of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bases/base_test_fixture.h"
#include "bases/header_block.h"
#include "bases/opened_base.h"
#include "testing/program_runner.h"

namespace quillet {
namespace {

using testing::BaseFixtureDir;

// The committed fixtures of the source tree.
std::string SourceFixtures() { return testing::SourceDir() + "/bases/fixtures/"; }

// The messages of the committed fixtures and of their source, messages.txt.
constexpr std::size_t kCommittedMessages = 50;
using testing::IsControl;
using testing::SplitLines;

// A message's saved lines without its control lines.
std::vector<std::string> TextOf(const StoredMessage& message) {
  std::string saved;
  AppendSavedMessage(message, saved);
  std::vector<std::string> lines;
  for (std::string& line : SplitLines(saved)) {
    if (!IsControl(line)) lines.push_back(std::move(line));
  }
  return lines;
}

class FixtureFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = BaseFixtureDir();
    jam_ = testing::ReadInput(testing::FixtureJam(dir));
    folder_ = testing::ReadInput(testing::FixtureFolder(dir));
    packet_ = testing::ReadInput(testing::FixturePacket(dir));
    for (const testing::ReadBase* base : {&jam_, &folder_, &packet_}) {
      ASSERT_EQ(base->open_code, 0);
      ASSERT_EQ(base->failed, 0);
      ASSERT_TRUE(base->damages.empty());
    }
  }
  testing::ReadBase jam_;
  testing::ReadBase folder_;
  testing::ReadBase packet_;
};

TEST_F(FixtureFormsTest, JamFolderAndPacketHoldTheSameMessages) {
  ASSERT_GE(jam_.messages.size(), 50U);
  ASSERT_EQ(folder_.messages.size(), jam_.messages.size());
  ASSERT_EQ(packet_.messages.size(), jam_.messages.size());
  for (std::size_t k = 0; k < jam_.messages.size(); ++k) {
    const std::vector<std::string> jam = TextOf(jam_.messages[k]);
    EXPECT_EQ(TextOf(folder_.messages[k]), jam) << "message " << k + 1;
    EXPECT_EQ(TextOf(packet_.messages[k]), jam) << "message " << k + 1;
    EXPECT_EQ(HeaderFingerprint(folder_.messages[k]), HeaderFingerprint(jam_.messages[k]));
    EXPECT_EQ(HeaderFingerprint(packet_.messages[k]), HeaderFingerprint(jam_.messages[k]));
  }
}

TEST_F(FixtureFormsTest, TheHeaderBlockIsTheCorpusReadersAndKludgesAreControlLines) {
  std::string saved;
  AppendSavedMessage(jam_.messages[0], saved);
  const std::vector<std::string> lines = SplitLines(saved);
  ASSERT_GE(lines.size(), 12U);
  EXPECT_EQ(lines[0], "\f");
  EXPECT_EQ(lines[1],
            "= RU.LINUX.CHAINIK ============================================================");
  EXPECT_EQ(lines[2],
            " From : Denis Chernayev                     2:5030/830.57    19 Apr 12  19:51:02");
  EXPECT_EQ(lines[3], " To   : Kostya Pakhomov");
  EXPECT_EQ(lines[4], " Subj : \x82\xa8\xa4\xa5\xae \xae \x8b\xa8\xad\xe3\xaa\xe1\xa5");
  EXPECT_EQ(lines[5], std::string(79, '='));
  EXPECT_EQ(lines[6], "\x01REPLY: 2:4625/46 4f8dc814");
  EXPECT_EQ(lines[7], "\x01MSGID: 2:5030/830.57@fidonet 4f903477");
  EXPECT_EQ(lines[8],
            "\x01"
            "CHRS: CP866 2");
  EXPECT_EQ(lines[10], "Hi, Kostya!");
  EXPECT_EQ(lines.back(), "\x01PATH: 5020/1");
  EXPECT_EQ(lines[lines.size() - 2], "SEEN-BY: 5020/1 2 5030/830");
}

// The corpus message's lines as the tosser was given them: the kludges of
// its control area and its text, without the SEEN-BY, PATH, tearline and
// origin lines of its end.
std::vector<std::vector<std::string>> CorpusTexts(const std::string& corpus, std::size_t count) {
  std::ifstream in(corpus, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> messages;
  std::vector<std::string> lines = SplitLines(bytes);
  std::size_t at = 0;
  while (at < lines.size() && messages.size() < count) {
    std::vector<std::string> message;
    std::size_t end = at + 1;
    while (end < lines.size() && lines[end] != "\f") ++end;
    std::size_t p = at + 1;
    while (p < end &&
           !(lines[p].size() == 79 && lines[p].find_first_not_of('=') == std::string::npos)) {
      ++p;
    }
    std::size_t last = end;
    while (last > p + 1 &&
           (lines[last - 1].starts_with("SEEN-BY:") || lines[last - 1].starts_with("@PATH:"))) {
      --last;
    }
    if (last > p + 1 && lines[last - 1].starts_with(" * Origin: ")) {
      --last;
      if (last > p + 1 && (lines[last - 1] == "---" || lines[last - 1].starts_with("--- "))) --last;
    }
    for (std::size_t q = p + 1; q < last; ++q) {
      if (!lines[q].starts_with('@')) message.push_back(lines[q]);
    }
    messages.push_back(std::move(message));
    at = end;
  }
  return messages;
}

TEST_F(FixtureFormsTest, EachMessageKeepsTheCorpusMessagesTextLines) {
  // The committed fixtures' source holds their messages; a larger set made
  // from the corpus needs the corpus, which lies only beside the project.
  auto corpus = std::filesystem::path(testing::SourceDir()) / ".." / "shared" / "corpus" /
                "messages-ru-raw.txt";
  if (!std::filesystem::exists(corpus)) {
    corpus = std::filesystem::path(SourceFixtures()) / "messages.txt";
    if (jam_.messages.size() > kCommittedMessages) {
      GTEST_SKIP() << "no corpus beside the project for a set of " << jam_.messages.size()
                   << " messages";
    }
  }
  const auto texts = CorpusTexts(corpus.string(), jam_.messages.size());
  ASSERT_EQ(texts.size(), jam_.messages.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    std::vector<std::string> lines = TextOf(jam_.messages[k]);
    lines.erase(lines.begin(), lines.begin() + 6);  // the separator and the header block
    // What the tosser added: its tearline and the origin line.
    ASSERT_GE(lines.size(), 2U);
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("--- CrashWrite")) << "message " << k + 1;
    EXPECT_TRUE(lines.back().starts_with(" * Origin: ")) << "message " << k + 1;
    lines.resize(lines.size() - 2);
    EXPECT_EQ(lines, texts[k]) << "message " << k + 1;
  }
}

// The fixtures made anew by the tosser (.ci/run sets
// QUILLET_REGENERATED_FIXTURES to them) read as the committed ones do.
TEST(FixtureRegenerationTest, FixturesTossedAnewReadAsTheCommittedOnes) {
  const char* made = std::getenv("QUILLET_REGENERATED_FIXTURES");
  if (made == nullptr || *made == '\0') {
    GTEST_SKIP() << "QUILLET_REGENERATED_FIXTURES is not set: no fixtures made anew to compare";
  }
  const std::string fresh = std::string(made) + "/";
  const std::string committed = SourceFixtures();
  for (auto path : {&testing::FixtureJam, &testing::FixtureFolder, &testing::FixturePacket}) {
    std::string texts[2];
    int i = 0;
    for (const std::string* dir : {&committed, &fresh}) {
      OpenedBase base;
      std::string failed;
      ASSERT_EQ(base.Open(RecogniseInput(path(*dir)), failed), 0) << failed;
      texts[i++] = testing::StreamText(base.Reader());
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_TRUE(texts[0] == texts[1]) << path(fresh) << " reads otherwise than " << path(committed);
  }
}

}  // namespace
}  // namespace quillet
