// The program over every message of the real-message corpus with the sample
// rule set: it must end normally, and what it writes for each message must
// be lines of that message, in their order. A copy of the corpus with LF line
// ends gives the same lines and the same removals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/crlf_lines.h"
#include "testing/program_runner.h"
#include "testing/sample_files.h"
#include "text/charset_convert.h"

namespace quillet {
namespace {

using Block = std::vector<std::string>;

// The messages of the input as the program cuts them: a separator line opens
// the next message; the first message holds the lines before the first one.
std::vector<Block> Messages(const std::vector<std::string>& lines) {
  std::vector<Block> messages(1);
  for (const std::string& line : lines) {
    if (!line.empty() && line.front() == '\f') messages.emplace_back();
    messages.back().push_back(line);
  }
  return messages;
}

// The output's messages: the lines before each form-feed line, after the
// empty line that starts the output.
std::vector<Block> OutputBlocks(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  Block block;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "\f") {
      blocks.push_back(block);
      block.clear();
    } else {
      block.push_back(lines[i]);
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// How many lines of `block`, from the first on, `message` holds in their
// order (each after the one before).
std::size_t LinesInOrder(const Block& block, const Block& message) {
  std::size_t m = 0, found = 0;
  for (const std::string& line : block) {
    while (m < message.size() && message[m] != line) ++m;
    if (m == message.size()) break;
    ++m;
    ++found;
  }
  return found;
}

// The line at which two texts first differ, for a message that does not
// print two whole logs.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  return "at byte " + std::to_string(at) + ": \"" + a.substr(start, at - start + 60) +
         "\" against \"" + b.substr(start, at - start + 60) + "\"";
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// How many removal lines (and stop lines) `console` holds.
std::size_t RemovalLines(const std::string& console) {
  std::size_t count = 0;
  for (std::size_t at = console.find("\r\n"); at != std::string::npos;
       at = console.find("\r\n", at + 1)) {
    const std::string_view next = std::string_view(console).substr(at + 2, 9);
    if (next == "Deleted (" || next == "Stopped (") ++count;
  }
  return count;
}

std::string In(std::string_view cp866, Charset charset) {
  std::string bytes;
  AppendFromCp866(cp866, charset, bytes);
  return bytes;
}

// Runs in a program directory that holds the sample rules; skipped without
// the corpus.
class CorpusRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    corpus_ = std::filesystem::path(testing::SourceDir()) / ".." / "shared" / "corpus";
    if (!std::filesystem::exists(corpus_)) {
      GTEST_SKIP() << "no corpus at " << corpus_
                   << " (it exists beside the project's own checkouts)";
    }
    testing::CopySampleRules(dir_.path());
  }

  std::filesystem::path corpus_;
};

TEST_F(CorpusRunTest, EveryOutputLineIsAnInputLineOfItsMessageInOrder) {
  const std::filesystem::path& corpus = corpus_;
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
    // The output is, per message that keeps a line, its surviving lines and
    // one form-feed line; a bare form-feed line at the top of a message is
    // not written. A message that keeps nothing writes nothing, so each
    // block belongs to the next message that holds all its lines in order.
    const std::vector<Block> blocks = OutputBlocks(output);
    std::size_t b = 0, removed = 0, total = 0;
    for (const Block& message : messages) {
      total += message.size();
      Block text = message;
      if (!text.empty() && text.front() == "\f") text.erase(text.begin());
      if (b < blocks.size() && LinesInOrder(blocks[b], text) == blocks[b].size()) {
        ASSERT_FALSE(blocks[b].empty()) << name << ": an empty message was written";
        removed += message.size() - blocks[b].size();
        ++b;
      } else {
        removed += message.size();
      }
    }
    ASSERT_EQ(b, blocks.size()) << name << ": a block that no message holds: "
                                << (b < blocks.size() ? blocks[b].front() : "");
    EXPECT_EQ(output.back(), "\f") << name;
    EXPECT_GT(removed, 0u) << name << ": the sample rules removed nothing";
    std::cout << name << ": " << messages.size() << " messages, " << removed << " of " << total
              << " lines removed\n";
  }
}

// Saved by Linux tools, the corpus has LF line ends: the program must keep
// and remove exactly what it does for the CR LF original, and write its
// output with LF.
TEST_F(CorpusRunTest, AnLfCopyGivesTheSameLinesAndRemovalsAsTheCrLfOriginal) {
  for (const char* name : {"messages-ru.txt", "messages-ru-raw.txt"}) {
    testing::TempDir scratch;
    std::filesystem::copy_file(corpus_ / name, scratch.File("crlf.txt"));
    const std::string crlf = scratch.Read("crlf.txt");
    std::string lf;
    for (const char c : crlf) {
      if (c != '\r') lf += c;
    }
    scratch.Write("lf.txt", lf);

    (void)std::remove(File("out.txt").c_str());
    const auto original = Run({scratch.File("crlf.txt"), "out.txt"});
    const std::string original_output = Get("out.txt");
    (void)std::remove(File("out.txt").c_str());
    const auto copy = Run({scratch.File("lf.txt"), "out.txt"});
    const std::string copy_output = Get("out.txt");
    ASSERT_EQ(original.exit_code, 0) << name;
    ASSERT_EQ(copy.exit_code, 0) << name;

    EXPECT_TRUE(original.err == copy.err) << name << ": the removal lines differ";
    std::string expected;
    for (const char c : original_output) {
      if (c != '\r') expected += c;
    }
    EXPECT_EQ(copy_output.find('\r'), std::string::npos) << name;
    EXPECT_TRUE(copy_output == expected) << name << ": the output lines differ";
    EXPECT_GT(original.err.size(), 100000u) << name << ": too few removals to compare";
  }
}

// UTF-8 and KOI8-R copies of the corpus, with the sample rules in code
// page 866 and in UTF-8, must lose what the original loses: the same
// removal lines (the console shows them in its charset, compared in their
// code page 866 form), and the
// same output once it is read in its charset. The plain copy is UTF-8 by
// its bytes and KOI8-R by the settings; in the copy with kludges its CHRS
// kludge says so. KOI8-R lacks a few characters of code page 866, which its
// copy holds as '?': the original is compared with those made '?' too.
TEST_F(CorpusRunTest, Utf8AndKoi8rCopiesLoseWhatTheOriginalLoses) {
  const std::vector<std::string> rule_files = {"names.dat",    "filter.dat",   "filter2.dat",
                                               "filter31.dat", "filter32.dat", "skipdel.dat"};
  std::vector<std::string> cp866_rules;
  cp866_rules.reserve(rule_files.size());
  for (const std::string& file : rule_files) cp866_rules.push_back(Get(file));
  auto koi8r_round_trip = [](const std::string& cp866) {
    return Cp866Form(In(cp866, Charset::kKoi8r), Charset::kKoi8r);
  };
  for (const char* name : {"messages-ru.txt", "messages-ru-raw.txt"}) {
    testing::TempDir scratch;
    std::filesystem::copy_file(corpus_ / name, scratch.File("cp866.txt"));
    const std::string original = scratch.Read("cp866.txt");
    for (std::size_t i = 0; i < rule_files.size(); ++i) Put(rule_files[i], cp866_rules[i]);
    Put("jestsift.ini", "");
    (void)std::remove(File("out.txt").c_str());
    auto cp866 = Run({scratch.File("cp866.txt"), "out.txt"});
    ASSERT_EQ(cp866.exit_code, 0) << name;
    cp866.err = Cp866Form(cp866.err, testing::ChildConsoleCharset());
    const std::string cp866_output = Get("out.txt");
    std::cout << name << ": " << RemovalLines(cp866.err) << " removal lines\n";

    struct Copy {
      const char* what;
      Charset charset;
      std::string kludge;  // what the CHRS kludges of the copy with kludges say
    };
    const Copy copies[] = {{"UTF-8", Charset::kUtf8, "@CHRS: UTF-8 4"},
                           {"KOI8-R", Charset::kKoi8r, "@CHRS: KOI8-R 2"}};
    for (const Copy& copy : copies) {
      std::string bytes = In(original, copy.charset);
      std::string expected_err = cp866.err;
      std::string expected_output = cp866_output;
      for (const char* kludge : {"@CHRS: CP866 2", "@CHRS: IBMPC 2"}) {
        bytes = Replaced(bytes, kludge, copy.kludge);
        expected_err = Replaced(expected_err, kludge, copy.kludge);
      }
      if (copy.charset == Charset::kKoi8r) {
        expected_err = koi8r_round_trip(expected_err);
        expected_output = koi8r_round_trip(expected_output);
      }
      scratch.Write("copy.txt", bytes);
      for (const Charset rules : {Charset::kCp866, Charset::kUtf8}) {
        SCOPED_TRACE(std::string(name) + " in " + copy.what + ", rules in " +
                     (rules == Charset::kUtf8 ? "UTF-8" : "code page 866"));
        for (std::size_t i = 0; i < rule_files.size(); ++i) {
          Put(rule_files[i], In(cp866_rules[i], rules));
        }
        Put("jestsift.ini", copy.charset == Charset::kKoi8r ? "[Text]\r\nCharset=KOI8-R\r\n" : "");
        (void)std::remove(File("out.txt").c_str());
        const auto run = Run({scratch.File("copy.txt"), "out.txt"});
        ASSERT_EQ(run.exit_code, 0);
        const std::string err = Cp866Form(run.err, testing::ChildConsoleCharset());
        EXPECT_TRUE(err == expected_err) << FirstDifference(err, expected_err);
        const std::string output = Cp866Form(Get("out.txt"), copy.charset);
        EXPECT_TRUE(output == expected_output) << FirstDifference(output, expected_output);
        std::cout << name << " in " << copy.what << ", rules in "
                  << (rules == Charset::kUtf8 ? "UTF-8" : "cp866") << ": " << RemovalLines(run.err)
                  << " removal lines\n";
      }
    }
  }
}

}  // namespace
}  // namespace quillet
