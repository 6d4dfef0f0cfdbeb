#include "bases/header_block.h"

#include <gtest/gtest.h>

#include "bases/base_test_fixture.h"

namespace quillet {
namespace {

TEST(HeaderBlockTest, ANetmailShowsItsAddressesAndNoFieldBreaksItsLine) {
  StoredMessage message;
  message.from = "Ann\rSmith";
  message.to = "Bob";
  message.from_address = "2:5020/1";
  message.to_address = "2:5030/830";
  message.subject = "Line\nbreak";
  message.date = "01 Jan 99  00:00:00";
  message.kludges = {
      "\x01"
      "INTL 2:5030/830 2:5020/1"};
  message.text = "First\r\fFeed\r\nSecond\n\r";
  std::string saved;
  AppendSavedMessage(message, saved);
  EXPECT_EQ(saved,
            "\f\r\n"
            "= NETMAIL =====================================================================\r\n"
            " From : Ann Smith                           2:5020/1         01 Jan 99  00:00:00\r\n"
            " To   : Bob                                 2:5030/830\r\n"
            " Subj : Line break\r\n" +
                std::string(79, '=') +
                "\r\n"
                "\x01INTL 2:5030/830 2:5020/1\r\n"
                "First\r\n"
                " \fFeed\r\n"
                "Second\r\n"
                "\r\n");
}

TEST(HeaderBlockTest, TheSendersAddressComesFromTheOriginElseTheMsgid) {
  struct Case {
    const char* text;
    const char* address;
  };
  const Case cases[] = {
      {"Hi\r * Origin: Home (2:5030/830.57)\r", "2:5030/830.57"},
      {"Hi\r * Origin: Home (2:4625/46.0)\r", "2:4625/46"},
      {"\x01MSGID: 2:5020/1.2@fidonet 1234\rHi\r * Origin: Home (none)\r", "2:5020/1.2@fidonet"},
      {"\x01MSGID: <abc@example.org> 1234\rHi\r", ""},
      {"Hi\r", ""},
  };
  for (const Case& c : cases) {
    StoredMessage message;
    message.text = c.text;
    EXPECT_EQ(TextAddress(message), c.address) << c.text;
  }
}

TEST(HeaderBlockTest, JamTimesReadAsTheStoredDate) {
  EXPECT_EQ(StoredDate(0), "01 Jan 70  00:00:00");
  EXPECT_EQ(StoredDate(1334865062U), "19 Apr 12  19:51:02");
  EXPECT_EQ(StoredDate(951782400U), "29 Feb 00  00:00:00");
  EXPECT_EQ(StoredDate(4294967295U), "07 Feb 06  06:28:15");
}

}  // namespace
}  // namespace quillet
