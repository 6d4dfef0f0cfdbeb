/*
 * Checks the output stream through a sink that stores each Write as a separate string, so the
 * tests see both the bytes and how many calls carried them. The fixture binds the sink before each
 * test and unbinds it afterwards.
 */
#include "support/console_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

class RecordingSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// Binds a recording sink for each test and standard output again after it.
class ConsoleWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { BindOutput(&sink_); }
  // The stream does not own the sink, which dies with the fixture, so leaving it bound would leave
  // a dangling pointer.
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
  // 253 and 254 lie on either side of the cut; with CR LF the longest line is 255 bytes.
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{253, 253}, Case{254, 253}, Case{255, 253}, Case{300, 253}}) {
    sink_.writes.clear();
    WriteOutLn(std::string(c.length, 'x'));
    ASSERT_EQ(sink_.writes.size(), 1u) << "length " << c.length;
    EXPECT_EQ(sink_.writes[0], std::string(c.kept, 'x') + "\r\n") << "length " << c.length;
  }
}

TEST_F(ConsoleWriterTest, BindingNothingReturnsToStandardOutput) {
  BindOutput(nullptr);
  EXPECT_NE(&OutputStream(), &sink_);
  WriteOut("");
  EXPECT_TRUE(sink_.writes.empty());
}

}  // namespace
}  // namespace quillet
