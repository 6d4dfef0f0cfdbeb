// The output under the faults of real systems, end to end: two instances
// appending to one file, a disk that fills up, an output removed while the
// batch runs, standard streams closed at start. Each run is the built
// jestsift in a child process, under a rule set that removes nothing but
// blank-line runs, so that every message comes out as it went in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/tagged_messages_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/signal_runner.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

class OutputFaultTest : public TaggedMessagesTest {
 protected:
  // What a run appends: the empty line, then each message and its form-feed
  // line.
  static std::string Output(const std::vector<Block>& messages) {
    std::string output = "\r\n";
    for (const Block& message : messages) output += Lines(message) + "\f\r\n";
    return output;
  }

  // The output cut into what each write appends: the leading empty line
  // alone, or a message up to and including its form-feed line; a torn
  // rest stays as the last block.
  static std::vector<Block> Blocks(const std::string& output) {
    std::vector<Block> blocks;
    Block current;
    for (std::string& line : testing::CrLfLines(output)) {
      const bool leading = current.empty() && line.empty();
      const bool form_feed = line == "\f";
      current.push_back(std::move(line));
      if (leading || form_feed) blocks.push_back(std::move(current)), current.clear();
    }
    if (!current.empty()) blocks.push_back(std::move(current));
    return blocks;
  }

  // Whether `output` holds whole messages only: a prefix of `reference`
  // that ends where a write ended.
  static bool IsWholePrefix(const std::string& output, const std::string& reference) {
    if (reference.compare(0, output.size(), output) != 0) return false;
    return output.empty() || output == "\r\n" || output.ends_with("\r\n\f\r\n");
  }

  // The last `size` bytes of `text`, for messages.
  static std::string Tail(const std::string& text, std::size_t size) {
    return text.size() > size ? text.substr(text.size() - size) : text;
  }

  static int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
      ++count;
    }
    return count;
  }
};

struct AppendCase {
  const char* what;
  bool existing_output;
  int messages;
  std::size_t body_size;
};

TEST_F(OutputFaultTest, TwoInstancesAppendingToOneFileLoseAndTearNothing) {
  const AppendCase cases[] = {
      {"a new file", false, 10000, 0},
      {"an existing file", true, 10000, 0},
      // A message larger than any buffer goes out whole all the same.
      {"messages over 64 KB, new file", false, 40, 70000},
      {"messages over 64 KB, existing file", true, 40, 70000},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Block> a = Messages("A", c.messages, c.body_size);
    const std::vector<Block> b = Messages("B", c.messages, c.body_size);
    Put("a.txt", Input(a));
    Put("b.txt", Input(b));
    std::filesystem::remove(File("out.txt"));
    const Block earlier = {"earlier", "\f"};
    if (c.existing_output) Put("out.txt", Lines(earlier));

    const std::vector<testing::ProgramResult> results =
        testing::RunProgramsAtOnce({RunOf({"a.txt", "out.txt"}), RunOf({"b.txt", "out.txt"})});
    for (const testing::ProgramResult& result : results) EXPECT_EQ(result.exit_code, 0);

    // Each instance's messages, whole and in their order, between the
    // other's; the two leading empty lines; nothing else.
    std::size_t next_a = 0;
    std::size_t next_b = 0;
    int leading = 0;
    std::vector<Block> blocks = Blocks(Get("out.txt"));
    if (c.existing_output) {
      ASSERT_FALSE(blocks.empty());
      EXPECT_EQ(blocks.front(), earlier);
      blocks.erase(blocks.begin());
    }
    for (const Block& block : blocks) {
      Block message = block;
      message.pop_back();  // its form-feed line
      if (block == Block{""}) {
        ++leading;
      } else if (next_a < a.size() && message == a[next_a]) {
        ++next_a;
      } else if (next_b < b.size() && message == b[next_b]) {
        ++next_b;
      } else {
        ADD_FAILURE() << "torn or lost at A " << next_a << ", B " << next_b << ": "
                      << block.front().substr(0, 60);
        break;
      }
    }
    EXPECT_EQ(leading, 2);
    EXPECT_EQ(next_a, a.size());
    EXPECT_EQ(next_b, b.size());
  }
}

TEST_F(OutputFaultTest, AFullDiskGivesOneReportWholeMessagesAndExitCodeOne) {
  const std::vector<Block> messages = Messages("M", 2000, 60);
  Put("in.txt", Input(messages));
  const std::string reference = Output(messages);
  constexpr std::uint64_t kLimit = 50000;
  ASSERT_GT(reference.size(), kLimit);

  testing::ProgramRun run = RunOf({"in.txt", "out.txt"});
  run.file_size_limit = kLimit;  // as a disk that is full at 50,000 bytes
  const testing::ProgramResult result = testing::RunProgram(run);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.term_signal, 0);
  const std::string report = Shown("Error writing file \"out.txt\" #-101!\n(" +
                                   std::string("Нет места на диске"_cp866) + ")\n");
  EXPECT_EQ(Count(result.err, report), 1) << Tail(result.err, 400);
  const std::string output = Get("out.txt");
  EXPECT_TRUE(IsWholePrefix(output, reference)) << Tail(output, 200);
  EXPECT_GT(output.size(), kLimit - 200);  // it went on up to the full disk
  EXPECT_NE(result.err.find(Shown("\nResult=-101\n")), std::string::npos);
}

TEST_F(OutputFaultTest, AnOutputRemovedWhileTheBatchRunsIsAFailureThatEndsIt) {
  const std::vector<Block> messages = Messages("M", 20000, 60);
  Put("in.txt", Input(messages));
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    std::filesystem::remove(File("out.txt"));
    const testing::ProgramResult result =
        testing::RunProgramAndMeddle(RunOf({"-j", jobs, "in.txt", "out.txt"}), File("out.txt"),
                                     2000, [this] { std::filesystem::remove(File("out.txt")); });
    EXPECT_EQ(result.exit_code, 1);
    const std::string report = Shown("Error writing file \"out.txt\" #-2!\n(" +
                                     std::string("Файл не найден"_cp866) + ")\n");
    EXPECT_EQ(Count(result.err, report), 1) << result.err.substr(0, 400);
    EXPECT_FALSE(Exists("out.txt"));  // not made again behind the user's back
  }
}

TEST_F(OutputFaultTest, AClosedStandardStreamLendsItsNumberToNoFile) {
  const std::vector<Block> messages = Messages("M", 20, 10);
  Put("in.txt", Input(messages));
  struct StreamCase {
    int stream;
    std::vector<std::string> arguments;
  };
  const StreamCase cases[] = {
      {2, {"in.txt", "out.txt"}},             // the console without a terminal
      {1, {"in.txt", "out.txt", "/StdOut"}},  // the console on standard output
      {0, {"in.txt", "out.txt"}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.stream);
    std::filesystem::remove(File("out.txt"));
    testing::ProgramRun run = RunOf(c.arguments);
    run.closed_streams = {c.stream};
    EXPECT_EQ(testing::RunProgram(run).exit_code, 0);
    EXPECT_EQ(Get("out.txt"), Output(messages));
  }
}

}  // namespace
}  // namespace quillet
