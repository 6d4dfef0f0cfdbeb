#include "bases/jam_base.h"

#include <gtest/gtest.h>

#include "bases/base_test_fixture.h"
#include "bases/le_fields.h"

namespace quillet {
namespace {

using testing::JamImage;
using testing::JamMessageSpec;
using testing::MakeJam;

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
}

struct MemoryJam {
  explicit MemoryJam(const JamImage& image)
      : header(image.header), text(image.text), index(image.index) {}
  MemoryBaseFile header;
  MemoryBaseFile text;
  MemoryBaseFile index;
  testing::ReadBase Read() {
    JamBase base("echo", "ECHO", header, text, index);
    testing::ReadBase read;
    read.open_code = base.Open();
    if (read.open_code == 0) read = testing::ReadWhole(base);
    return read;
  }
};

std::vector<JamMessageSpec> ThreeMessages() {
  std::vector<JamMessageSpec> specs(3);
  for (int i = 0; i < 3; ++i) {
    specs[i].subject = "Subject " + std::to_string(i + 1);
    specs[i].msgid = "2:5020/1 0000000" + std::to_string(i + 1);
    specs[i].text = "Text of " + std::to_string(i + 1) + "\r";
  }
  return specs;
}

TEST(JamBaseTest, MessagesComeInIndexOrderWithTheirSubfieldsAsLines) {
  std::vector<JamMessageSpec> specs = ThreeMessages();
  specs[1].attribute |= 0x80000000U;  // deleted
  JamImage image = MakeJam(specs, 500);
  image.index += std::string(8, '\xff');  // a record of no message
  image.index += std::string(5, '\0');    // a record still being written
  MemoryJam jam(image);
  const testing::ReadBase read = jam.Read();
  ASSERT_EQ(read.open_code, 0);
  ASSERT_EQ(read.messages.size(), 2U);
  EXPECT_TRUE(read.damages.empty());
  const StoredMessage& first = read.messages[0];
  EXPECT_EQ(first.number, 500U);
  EXPECT_EQ(read.messages[1].number, 502U);
  EXPECT_EQ(first.area, "ECHO");
  EXPECT_EQ(first.from, "Ann Smith");
  EXPECT_EQ(first.from_address, "2:5020/1");
  EXPECT_EQ(first.subject, "Subject 1");
  EXPECT_EQ(first.date, "19 Apr 12  19:51:02");
  EXPECT_EQ(first.kludges, (std::vector<std::string>{"\x01MSGID: 2:5020/1 00000001",
                                                     "\x01"
                                                     "CHRS: CP866 2"}));
  EXPECT_EQ(first.trailer, (std::vector<std::string>{"SEEN-BY: 5020/1 2", "\x01PATH: 5020/1"}));
  EXPECT_EQ(first.text, "Text of 1\r");
}

// Each row damages message 2 of three; 1 and 3 are read as ever.
TEST(JamBaseTest, ADamagedMessageIsReportedWithItsNumberAndOffsetAndTheRestIsRead) {
  struct Case {
    const char* name;
    void (*damage)(JamImage& image, std::uint32_t at);
    const char* reason;
  };
  const Case cases[] = {
      {"header offset past the file",
       [](JamImage& image, std::uint32_t) { PutLe32(image.index, 12, 0x00ffffffU); },
       "its header lies past the end of the header file"},
      {"bad signature", [](JamImage& image, std::uint32_t at) { image.header[at] = 'X'; },
       "its header has no JAM signature"},
      {"text past the text file",
       [](JamImage& image, std::uint32_t at) { PutLe32(image.header, at + 64, 100000); },
       "its text lies past the end of the text file"},
      {"text offset past the text file",
       [](JamImage& image, std::uint32_t at) { PutLe32(image.header, at + 60, 0xfffffff0U); },
       "its text lies past the end of the text file"},
      {"subfield longer than the header says",
       [](JamImage& image, std::uint32_t at) { PutLe32(image.header, at + 76 + 4, 5000); },
       "a subfield is longer than its header"},
      {"subfields past the header file",
       [](JamImage& image, std::uint32_t at) { PutLe32(image.header, at + 8, 0x7fffffffU); },
       "its subfields run past the end of the header file"},
  };
  for (const Case& c : cases) {
    JamImage image = MakeJam(ThreeMessages(), 10);
    const std::uint32_t at = testing::JamHeaderOffset(image, 1);
    c.damage(image, at);
    MemoryJam jam(image);
    const testing::ReadBase read = jam.Read();
    ASSERT_EQ(read.messages.size(), 2U) << c.name;
    EXPECT_EQ(read.messages[0].subject, "Subject 1") << c.name;
    EXPECT_EQ(read.messages[1].subject, "Subject 3") << c.name;
    ASSERT_EQ(read.damages.size(), 1U) << c.name;
    EXPECT_EQ(read.damages[0].number, 11U) << c.name;
    EXPECT_EQ(read.damages[0].file, "echo.jhr") << c.name;
    EXPECT_EQ(read.damages[0].reason, c.reason) << c.name;
    if (std::string_view(c.name) != "header offset past the file") {
      EXPECT_GE(read.damages[0].offset, at) << c.name;
    }
  }
}

TEST(JamBaseTest, AHeaderFileWithoutTheSignatureIsNoBase) {
  JamImage image = MakeJam(ThreeMessages());
  image.header[1] = 'a';
  MemoryJam jam(image);
  EXPECT_EQ(jam.Read().open_code, kNotAJamBase);
  image.header.resize(10);
  MemoryJam cut(image);
  EXPECT_EQ(cut.Read().open_code, kNotAJamBase);
}

// A tosser rewrites message 2 in place (a longer text appended, the header
// pointing at it) while the reader is inside that message; the counter
// tells the reader, which reads the message again, whole.
TEST(JamBaseTest, AMessageChangedWhileItIsReadIsReadAgainWhole) {
  std::vector<JamMessageSpec> specs = ThreeMessages();
  JamImage image = MakeJam(specs);
  MemoryJam jam(image);
  const std::uint32_t at = testing::JamHeaderOffset(image, 1);
  int reads = 0;
  bool rewritten = false;
  const std::string new_text = "A longer text of 2, as rewritten\r";
  jam.text.SetBeforeRead([&] {
    // The reader has read message 2's header and now reads its text: the
    // writer moves the text and changes the header, then counts.
    if (++reads == 2 && !rewritten) {
      rewritten = true;
      const auto offset = static_cast<std::uint32_t>(jam.text.Bytes().size());
      jam.text.Bytes() += new_text;
      PutLe32(jam.header.Bytes(), at + 60, offset);
      PutLe32(jam.header.Bytes(), at + 64, static_cast<std::uint32_t>(new_text.size()));
      PutLe32(jam.header.Bytes(), 8, Le32(jam.header.Bytes(), 8) + 1);
      jam.text.Bytes().replace(Le32(image.header, at + 60), 4, "XXXX");  // the old text torn
    }
  });
  const testing::ReadBase read = jam.Read();
  ASSERT_TRUE(rewritten);
  ASSERT_EQ(read.messages.size(), 3U);
  EXPECT_EQ(read.messages[1].text, new_text);
  EXPECT_TRUE(read.damages.empty());
}

// Messages a tosser adds while the base is read are read too.
TEST(JamBaseTest, MessagesAddedWhileTheBaseIsReadAreReadToo) {
  const std::vector<JamMessageSpec> specs = ThreeMessages();
  const JamImage whole = MakeJam(specs);
  JamImage first_two = MakeJam({specs[0], specs[1]});
  MemoryJam jam(first_two);
  int reads = 0;
  jam.index.SetBeforeRead([&] {
    if (++reads == 3) {  // the tosser appends message 3, then counts
      jam.header.Bytes() = whole.header;
      jam.text.Bytes() = whole.text;
      jam.index.Bytes() = whole.index;
      PutLe32(jam.header.Bytes(), 8, 2);
    }
  });
  const testing::ReadBase read = jam.Read();
  ASSERT_EQ(read.messages.size(), 3U);
  EXPECT_EQ(read.messages[2].subject, "Subject 3");
}

}  // namespace
}  // namespace quillet
