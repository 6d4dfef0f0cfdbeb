#include "bases/msg_folder.h"

#include <gtest/gtest.h>

#include "bases/base_test_fixture.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

std::string StoredMsg(std::string_view from, std::string_view subject, std::string_view text) {
  std::string header(190, '\0');
  header.replace(0, from.size(), from);
  header.replace(36, 3, "All");
  header.replace(72, subject.size(), subject);
  header.replace(144, 19, "19 Apr 12  19:51:02");
  return header + std::string(text) + '\0' + "garbage after the end";
}

TEST(MsgFolderTest, MessagesComeInTheOrderOfTheirNumbersAndDamagedOnesAreReported) {
  testing::TempDir dir;
  dir.Write("2.msg", StoredMsg("Ann", "Two", "Text two\r"));
  dir.Write("10.MSG", StoredMsg("Ann", "Ten", "Text ten\r"));
  dir.Write("9.msg", std::string(100, 'x'));   // cut short
  dir.Write("1.msg", std::string(190, '\0'));  // a tosser's high-water mark
  dir.Write("notes.txt", "no message");
  dir.Write("3.msg.bak", "no message");
  MsgFolder folder(dir.path(), "ECHO");
  ASSERT_EQ(folder.Open(), 0);
  const testing::ReadBase read = testing::ReadWhole(folder);
  ASSERT_EQ(read.messages.size(), 2U);
  EXPECT_EQ(read.messages[0].number, 2U);
  EXPECT_EQ(read.messages[0].subject, "Two");
  EXPECT_EQ(read.messages[0].text, "Text two\r");
  EXPECT_EQ(read.messages[0].area, "ECHO");
  EXPECT_EQ(read.messages[1].number, 10U);
  ASSERT_EQ(read.damages.size(), 1U);
  EXPECT_EQ(read.damages[0].number, 9U);
  EXPECT_EQ(read.damages[0].offset, 100U);
  EXPECT_EQ(read.damages[0].reason, "the file is shorter than a message header");

  folder.SkipTo(5);
  const testing::ReadBase rest = testing::ReadWhole(folder);
  ASSERT_EQ(rest.messages.size(), 1U);
  EXPECT_EQ(rest.messages[0].number, 10U);
}

TEST(MsgFolderTest, AMissingFolderCannotBeListed) {
  testing::TempDir dir;
  MsgFolder folder(dir.File("none"), "ECHO");
  EXPECT_NE(folder.Open(), 0);
}

}  // namespace
}  // namespace quillet
