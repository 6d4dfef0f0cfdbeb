#include "engine/visible_form.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(VisibleFormTest, ColourSequencesAndTrailingBlanksDoNotShow) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1B[37m--- RiBBS v2.10        ", "--- RiBBS v2.10"},
      {"[36mMessage # 4033 *MM1 TECH Echo*[32m", "Message # 4033 *MM1 TECH Echo*"},
      {"[32mPrevious Reply is Message [33m3875   [36m", "Previous Reply is Message 3875"},
      {"\x1B[1;37;40mbold\x1B[0m text", "bold text"},
      {"\x1B[2J\x1B[Hcleared", "cleared"},
      {"[1;37mwhite", "white"},
      {" Subj : padded" + std::string(66, ' '), " Subj : padded"},
      {"tab at the end\t", "tab at the end"},
      {"[36m", ""},
      // No colour sequence: brackets of text, too many digits, no 'm'.
      {"[1234m stays", "[1234m stays"},
      {"see [3] and [x]", "see [3] and [x]"},
      {"[1;2;3;4m four groups", "[1;2;3;4m four groups"},
      {"\x1B alone", "\x1B alone"},
      {"\x1B[12", "\x1B[12"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [line, visible] : cases) {
    EXPECT_EQ(VisibleForm(line), visible) << line;
    EXPECT_EQ(HasHiddenBytes(line), visible != line) << line;
  }
}

}  // namespace
}  // namespace quillet
