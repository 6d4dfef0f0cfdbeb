#include "console_seam/console_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/locale.h"

namespace quillet {
namespace {

// The console's line end: the host's, LF on POSIX, CR LF on Windows.
const std::string kEnd(platform::HostLineEnd());

class RecordingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// Binds a recording sink for each test and standard output again after it.
class ConsoleWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { BindOutput(&sink_); }
  void TearDown() override { BindOutput(nullptr); }
  RecordingSink sink_;
};

TEST_F(ConsoleWriterTest, WriteOutPassesTheTextAsItIs) {
  WriteOut("abc");
  WriteOut(std::string(300, 'x'));
  EXPECT_EQ(sink_.writes, (std::vector<std::string>{"abc", std::string(300, 'x')}));
  EXPECT_EQ(&OutputStream(), &sink_);
}

TEST_F(ConsoleWriterTest, WriteOutLnAlwaysEndsTheLine) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{253, 253}, Case{254, 253}, Case{255, 253}, Case{300, 253}}) {
    sink_.writes.clear();
    WriteOutLn(std::string(c.length, 'x'));
    ASSERT_EQ(sink_.writes.size(), 1u) << "length " << c.length;
    EXPECT_EQ(sink_.writes[0], std::string(c.kept, 'x') + kEnd) << "length " << c.length;
  }
}

TEST_F(ConsoleWriterTest, PartsAreCutByCharactersAndWrittenInTheirCp866Form) {
  // 200 Cyrillic letters in UTF-8 (400 bytes) after 50 bytes of code page
  // 866: 203 characters in all are kept, none split.
  std::string utf8;
  for (int i = 0; i < 200; ++i) utf8 += "Я";
  WriteOutLn({TextPart{std::string(50, 'x')}, TextPart{utf8, Charset::kUtf8}});
  ASSERT_EQ(sink_.writes.size(), 1u);
  EXPECT_EQ(sink_.writes[0], std::string(50, 'x') + std::string(200, '\x9F') + kEnd);
  sink_.writes.clear();
  WriteOutLn({TextPart{utf8, Charset::kUtf8}, TextPart{utf8, Charset::kUtf8}, TextPart{"z"}});
  EXPECT_EQ(sink_.writes[0], std::string(253, '\x9F') + kEnd);
  sink_.writes.clear();
  WriteOutLn({TextPart{"\xF1", Charset::kKoi8r}, TextPart{"\xFF", Charset::kUtf8}});
  EXPECT_EQ(sink_.writes[0], "\x9F\x7F" + kEnd);
}

TEST_F(ConsoleWriterTest, BindingNothingReturnsToStandardOutput) {
  BindOutput(nullptr);
  EXPECT_NE(&OutputStream(), &sink_);
  WriteOut("");
  EXPECT_TRUE(sink_.writes.empty());
}

}  // namespace
}  // namespace quillet
