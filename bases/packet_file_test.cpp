#include "bases/packet_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bases/base_test_fixture.h"
#include "bases/header_block.h"

namespace quillet {
namespace {

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xffU), static_cast<char>(value >> 8U)};
}

// A packet of type 2.2, laid out by hand: origin and destination node and
// point, eight reserved bytes, sub-version 2, version 2, the nets, product
// code and revision, password, the zones, the two domains, product data.
std::string Type22Header() {
  std::string h = Word(830) + Word(1) + Word(57) + Word(0) + std::string(8, '\0') + Word(2) +
                  Word(2) + Word(5030) + Word(5020) + '\xfe' + '\x01' + std::string(8, '\0') +
                  Word(2) + Word(2) + std::string("fidonet\0", 8) + std::string("fidonet\0", 8) +
                  std::string(4, '\0');
  return h;
}

std::string Packed(std::string_view to, std::string_view from, std::string_view subject,
                   std::string_view text) {
  std::string date("19 Apr 12  19:51:02");
  date += '\0';
  return Word(2) + Word(830) + Word(1) + Word(5030) + Word(5020) + Word(0) + Word(0) + date +
         std::string(to) + '\0' + std::string(from) + '\0' + std::string(subject) + '\0' +
         std::string(text) + '\0';
}

testing::ReadBase ReadPacket(const std::string& bytes) {
  MemoryBaseFile file(bytes);
  PacketFile packet("in.pkt", file);
  testing::ReadBase read;
  read.open_code = packet.Open();
  if (read.open_code == 0) read = testing::ReadWhole(packet);
  return read;
}

TEST(PacketFileTest, AType22PacketGivesEchomailAndNetmailWithTheirAreasAndAddresses) {
  const std::string bytes =
      Type22Header() +
      Packed("All", "Ann", "Echo", "AREA:RU.TEST\r\x01MSGID: 2:5030/830.57 1\rHello\r") +
      Packed("Bob", "Ann", "Private", "Just for you\r") + Word(0);
  ASSERT_TRUE(LooksLikePacket(bytes));
  const testing::ReadBase read = ReadPacket(bytes);
  ASSERT_EQ(read.open_code, 0);
  ASSERT_EQ(read.messages.size(), 2U);
  EXPECT_TRUE(read.damages.empty());
  EXPECT_EQ(read.messages[0].area, "RU.TEST");
  EXPECT_EQ(read.messages[0].text, "\x01MSGID: 2:5030/830.57 1\rHello\r");
  EXPECT_EQ(read.messages[0].date, "19 Apr 12  19:51:02");
  EXPECT_EQ(TextAddress(read.messages[0]), "2:5030/830.57");
  EXPECT_EQ(read.messages[1].area, "");
  EXPECT_EQ(read.messages[1].number, 2U);
  EXPECT_EQ(read.messages[1].from_address, "2:5030/830");
  EXPECT_EQ(read.messages[1].to_address, "2:5020/1");
}

TEST(PacketFileTest, ADamagedPackedMessageIsReportedAndTheNextWholeOneIsFound) {
  const std::string one = Packed("All", "Ann", "One", "AREA:E\rText one\r");
  const std::string two = Packed("All", "Ann", "Two", "AREA:E\rText two\r");
  const std::string three = Packed("All", "Ann", "Three", "AREA:E\rText three\r");
  const std::string head = Type22Header();
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> subjects;
    const char* reason;
  };
  std::string bad_type = two;
  bad_type[0] = 7;
  std::string long_name = two;
  long_name.replace(34, 3, std::string(60, 'x'));  // the addressee "All"
  const Case cases[] = {
      {"no type word",
       head + one + bad_type + three + Word(0),
       {"One", "Three"},
       "no packed message begins here"},
      {"a name past its field",
       head + one + long_name + three + Word(0),
       {"One", "Three"},
       "a name runs past its field"},
      {"cut inside a message",
       head + one + two.substr(0, two.size() - 5),
       {"One"},
       "the packet ends inside the message"},
      {"cut inside the date",
       head + one + two.substr(0, 20),
       {"One"},
       "the packet ends inside the message"},
  };
  for (const Case& c : cases) {
    const testing::ReadBase read = ReadPacket(c.bytes);
    ASSERT_EQ(read.open_code, 0) << c.name;
    std::vector<std::string> subjects;
    for (const StoredMessage& m : read.messages) subjects.push_back(m.subject);
    EXPECT_EQ(subjects, c.subjects) << c.name;
    ASSERT_EQ(read.damages.size(), 1U) << c.name;
    EXPECT_EQ(read.damages[0].number, 2U) << c.name;
    EXPECT_EQ(read.damages[0].offset, head.size() + one.size()) << c.name;
    EXPECT_EQ(read.damages[0].reason, c.reason) << c.name;
  }
  // Without its closing word a packet has simply ended.
  EXPECT_TRUE(ReadPacket(head + one).damages.empty());
  EXPECT_EQ(ReadPacket(head + one).messages.size(), 1U);
}

TEST(PacketFileTest, BytesWithoutAPacketHeaderAreNoPacket) {
  std::string text = "\f\r\n= RU.TEST ==\r\n From : Ann\r\n" + std::string(80, 'x');
  EXPECT_FALSE(LooksLikePacket(text));
  EXPECT_EQ(ReadPacket(text).open_code, kNotAPacket);
  EXPECT_EQ(ReadPacket(Type22Header()).open_code, kNotAPacket);  // cut before a message
}

// A real tosser's packet of the fixtures is a type 2+ packet.
TEST(PacketFileTest, TheTossersPacketIsReadWhole) {
  const testing::ReadBase read =
      testing::ReadInput(testing::FixturePacket(testing::BaseFixtureDir()));
  ASSERT_EQ(read.open_code, 0);
  EXPECT_GE(read.messages.size(), 50U);
  EXPECT_TRUE(read.damages.empty());
  EXPECT_EQ(read.messages[0].area, "RU.LINUX.CHAINIK");
}

}  // namespace
}  // namespace quillet
