/*
 * Checks the lines ShowFileError produces, using a Messenger that records errors instead of
 * drawing them, so that their text and order can be compared.
 */
#include "console/file_error.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

class RecordingMessenger final : public Messenger {
 public:
  RecordingMessenger() : Messenger(false, false) {}
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  std::vector<std::string> errors;
};

TEST(FileErrorTest, TheCodeAsGivenThenTheTextOfItsAbsoluteValue) {
  struct Case {
    ResultCode code;
    std::string first, second;
  };
  // The last row is the edge case: -32768 has no positive counterpart in 16 bits, yet its text
  // must name 32768.
  const Case cases[] = {
      {-2, "Error reading file \"in.txt\" #-2!", "(" + std::string("Файл не найден"_cp866) + ")"},
      {101, "Error reading file \"in.txt\" #101!",
       "(" + std::string("Нет места на диске"_cp866) + ")"},
      {-32768, "Error reading file \"in.txt\" #-32768!",
       "(" + std::string("Ошибка #32768"_cp866) + ")"},
  };
  for (const Case& c : cases) {
    RecordingMessenger messenger;
    ShowFileError(messenger, kErrorReadingFile, "in.txt", c.code);
    EXPECT_EQ(messenger.errors, (std::vector<std::string>{c.first, c.second})) << c.code;
  }
}

TEST(FileErrorTest, ALongNameIsCutToAConsoleText) {
  RecordingMessenger messenger;
  ShowFileError(messenger, kErrorWritingFile, std::string(400, 'n'), -5);
  ASSERT_EQ(messenger.errors.size(), 2u);
  // The opening words and the quote take 20 characters, so 235 of the name fill the line to 255;
  // the closing quote and the code are cut off.
  EXPECT_EQ(messenger.errors[0], "Error writing file \"" + std::string(235, 'n'));
}

}  // namespace
}  // namespace quillet
