#include "text/shown_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

TEST(ShownNameTest, ANameIsShownInEachFormFromTheHostsBytesWithItsControlBytesInCaretNotation) {
  struct Case {
    std::string name;
    std::string console;  // code page 866
    std::string report;   // UTF-8
  };
  const std::string utf8_name = "нет файла.txt";
  const std::string cp866_name(std::string_view("нет файла.txt"_cp866));
  const Case cases[] = {
      {"in.txt", "in.txt", "in.txt"},
      // The host's UTF-8, not its bytes read as code page 866.
      {utf8_name, cp866_name, utf8_name},
      // Bytes that are not UTF-8 are taken as code page 866.
      {cp866_name, cp866_name, utf8_name},
      // A character that code page 866 lacks.
      {"caf\xC3\xA9 \xD0\x81.txt", std::string("caf? Ё.txt"_cp866), "caf\xC3\xA9 \xD0\x81.txt"},
      // A newline cannot begin a line of its own; an Esc begins no
      // sequence; DEL is itself, not a lacking character.
      {"a\nb\x1B[2J\x7F.txt", "a^Jb^[[2J^?.txt", "a^Jb^[[2J^?.txt"},
      {"\xD0\xB4\r\n\x01", std::string("д^M^J^A"_cp866), "\xD0\xB4^M^J^A"},
      {"tab\t.txt", "tab\t.txt", "tab\t.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownFileName(c.name), c.console) << c.name;
    std::string report = "of ";
    AppendShownNameInUtf8(c.name, report);
    EXPECT_EQ(report, "of " + c.report) << c.name;
  }
}

}  // namespace
}  // namespace quillet
