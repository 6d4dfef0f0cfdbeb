// The program over every message of the real-message corpus with the sample
// rule set: it must end normally, and what it writes for each message must
// be lines of that message, in their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/program_runner.h"

namespace quillet {
namespace {

// The messages of the input as the program cuts them: a separator line opens
// the next message; the first message holds the lines before the first one.
std::vector<std::vector<std::string>> Messages(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> messages(1);
  for (const std::string& line : lines) {
    if (!line.empty() && line.front() == '\f') messages.emplace_back();
    messages.back().push_back(line);
  }
  if (!lines.empty() && messages.back().size() == 1 && messages.back().front().front() == '\f') {
    messages.pop_back();  // a final separator opens no message
  }
  return messages;
}

class CorpusRunTest : public ProgramTest {};

TEST_F(CorpusRunTest, EveryOutputLineIsAnInputLineOfItsMessageInOrder) {
  const std::filesystem::path corpus =
      std::filesystem::path(testing::SourceDir()) / ".." / "shared" / "corpus";
  if (!std::filesystem::exists(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus << " (it exists beside the project's own checkouts)";
  }
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(testing::SourceDir()) / "examples")) {
    if (entry.path().extension() == ".dat") {
      std::filesystem::copy_file(entry.path(), File(entry.path().filename().string()));
    }
  }
  for (const char* name : {"messages-ru.txt", "messages-ru-raw.txt"}) {
    const std::string input_path = (corpus / name).string();
    (void)std::remove(File("out.txt").c_str());
    const auto result = Run({input_path, "out.txt"});
    ASSERT_EQ(result.exit_code, 0) << name << "\n" << result.err.substr(0, 2000);
    ASSERT_EQ(result.term_signal, 0) << name;

    testing::TempDir scratch;
    std::filesystem::copy_file(input_path, scratch.File("in.txt"));
    const auto messages = Messages(testing::CrLfLines(scratch.Read("in.txt")));
    const std::vector<std::string> output = testing::CrLfLines(Get("out.txt"));
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), "") << name;
    // The output is, per message, its surviving lines and one form-feed
    // line. A block that begins with a form-feed line keeps its separator,
    // unless that line is the last of the output.
    std::size_t i = 1, removed = 0, total = 0;
    for (const std::vector<std::string>& message : messages) {
      std::size_t m = 0, kept = 0;
      for (;;) {
        ASSERT_LT(i, output.size()) << name << ": the output ends inside a message";
        const std::string& line = output[i++];
        const bool separator_kept = line == "\f" && m == 0 && !message.empty() &&
                                    message.front() == "\f" && i < output.size();
        if (line == "\f" && !separator_kept) break;
        while (m < message.size() && message[m] != line) ++m;
        ASSERT_LT(m, message.size()) << name << ": a line that its message does not hold: " << line;
        ++m;
        ++kept;
      }
      removed += message.size() - kept;
      total += message.size();
    }
    EXPECT_EQ(i, output.size()) << name << ": more written than read";
    EXPECT_GT(removed, 0u) << name << ": the sample rules removed nothing";
    std::cout << name << ": " << messages.size() << " messages, " << removed << " of " << total
              << " lines removed\n";
  }
}

}  // namespace
}  // namespace quillet
