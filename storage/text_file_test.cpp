#include "storage/text_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/open_files.h"
#include "testing/access_refusal.h"
#include "testing/file_size_limit.h"
#include "testing/line_lists.h"
#include "testing/pipe_source.h"
#include "testing/stdout_capture.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testing::LinesOf;
using testing::ListOf;

class TextFileTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMemoryProbe(nullptr); }

  // Reads `name` (relative to the temporary directory unless absolute).
  ResultCode Read(const std::string& name, LineOptions options = kLinesAsIs) {
    const std::string path = name.empty() || name.front() == '/' ? name : dir_.File(name);
    return ReadLines(path, lines_, options);
  }
  Lines Got() const { return LinesOf(lines_.get()); }
  ResultCode Write(const std::string& name, const Lines& texts, LineWriting how = {}) {
    LineListVar list = ListOf(texts);
    how.options |= kNoCache;
    return WriteAllLines(name, list.get(), how);
  }

  testing::TempDir dir_;
  LineListVar lines_;
};

TEST_F(TextFileTest, ReadsAFileWithAllItsBytes) {
  const std::string megabyte(1 << 20, 'm');
  dir_.Write("in.txt", std::string("nul\0byte\r\n", 10) + megabyte + "\r\nlast");
  ASSERT_EQ(Read("in.txt"), 0);
  EXPECT_EQ(Got(), (Lines{std::string("nul\0byte", 8), megabyte, "last"}));
}

TEST_F(TextFileTest, CtrlZEndsTheDataOnlyAsItsEndPadding) {
  dir_.Write("in.txt", "ab\r\ncd\032ef\nstray \032\r\n\032gh\r\032\r\n\032\032\n");
  ASSERT_EQ(Read("in.txt"), 0);
  EXPECT_EQ(Got(), (Lines{"ab", "cd\032ef", "stray \032", "\032gh"}));
}

// The reader takes the file in pieces of a few megabytes; whether a Ctrl-Z
// is padding is known only once the rest has been read, and a CR LF may be
// cut between two pieces.
TEST_F(TextFileTest, PiecesOfALargeFileJoinAtTheirLineEndsAndCtrlZs) {
  constexpr std::size_t kPiece = std::size_t{2} << 20;
  std::string bytes;
  while (bytes.size() + 16 <= kPiece - 1) bytes += "a line of text\r\n";
  const auto full_lines = static_cast<std::int32_t>(bytes.size() / 16);
  // The CR of this CR LF ends the first piece, its LF begins the second.
  bytes.resize(kPiece - 1, 'p');
  bytes += "\r\nnext\032";
  const std::string long_tail(kPiece, 'x');
  bytes += long_tail + "\nlast\r\n";
  bytes += std::string(kPiece, '\032');  // padding across pieces
  dir_.Write("in.txt", bytes);
  ASSERT_EQ(Read("in.txt"), 0);
  ASSERT_EQ(lines_->Count(), full_lines + 3);
  EXPECT_EQ(lines_->GetLine(full_lines), "a line of text");
  EXPECT_EQ(lines_->GetLine(full_lines + 1), std::string(15, 'p'));
  EXPECT_EQ(lines_->GetLine(full_lines + 2), "next\032" + long_tail);
  EXPECT_EQ(lines_->GetLine(full_lines + 3), "last");
}

TEST_F(TextFileTest, TheFirstLineEndOfAFileIsReported) {
  struct Case {
    std::string bytes;
    LineEnd end;
  };
  const Case cases[] = {
      {"a\nb\r\n", LineEnd::kLf},
      {"a\r\nb\n", LineEnd::kCrLf},
      {"a\rb", LineEnd::kCr},
      {"one line", LineEnd::kNone},
  };
  for (const Case& c : cases) {
    dir_.Write("in.txt", c.bytes);
    LineEnd end = LineEnd::kCrLf;
    ASSERT_EQ(ReadLines(dir_.File("in.txt"), lines_, kLinesAsIs, end), 0);
    EXPECT_EQ(end, c.end) << ::testing::PrintToString(c.bytes);
  }
  LineEnd end = LineEnd::kCrLf;
  EXPECT_EQ(ReadLines(dir_.File("missing.txt"), lines_, kLinesAsIs, end), -2);
  EXPECT_EQ(end, LineEnd::kNone);
}

TEST_F(TextFileTest, EmptyFileGivesNoLines) {
  dir_.Write("empty.txt", "");
  ASSERT_EQ(Read("empty.txt"), 0);
  EXPECT_EQ(lines_->Count(), 0);
}

TEST_F(TextFileTest, ReadsAStreamOfUnknownSizeWithEveryLineEnd) {
  Lines expected;
  // More than one block of the stream reader, with a line across blocks.
  const std::string padding(90, '.');
  for (int i = 0; i < 200000; ++i) expected.push_back("line " + std::to_string(i) + padding);
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    for (const std::string& line : expected) bytes += line + end;
    testing::PipeSource pipe(bytes + "\032");
    ASSERT_EQ(ReadLines(pipe.name(), lines_, 0), 0);
    EXPECT_TRUE(Got() == expected) << ::testing::PrintToString(end);
  }
}

TEST_F(TextFileTest, ReadFailuresGiveNegatedCodesAndAnEmptyList) {
  dir_.Write("plain", "x");
  struct Case {
    std::string name;
    ResultCode code;
  };
  const Case cases[] = {
      {"missing.txt", -2},
      {"nodir/file.txt", -3},
      {"plain/file.txt", -3},            // through a file
      {dir_.path(), -5},                 // a directory given as a file
      {"/proc/sys/vm/drop_caches", -5},  // refused even to root
      {"/proc/self/mem", -100},          // the read itself fails
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.name), c.code) << c.name;
    ASSERT_NE(lines_, nullptr);
    EXPECT_EQ(lines_->Count(), 0) << c.name;
  }
  EXPECT_EQ(OpenFiles().Count(), 0);  // nothing left open
}

TEST_F(TextFileTest, UnreadableFileIsAccessDenied) {
  dir_.Write("secret.txt", "x\r\n");
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess unreadable(how, dir_.File("secret.txt"),
                                            platform::FileAccess::kRead);
    EXPECT_EQ(Read("secret.txt"), -5);
  }
  EXPECT_EQ(Read("secret.txt"), 0);
}

TEST_F(TextFileTest, EmptyNameIsRefusedByTheReader) {
  EXPECT_EQ(Read(""), 3);
  ASSERT_NE(lines_, nullptr);
  EXPECT_EQ(lines_->Count(), 0);
}

TEST_F(TextFileTest, TooLittleMemoryStartsNothing) {
  SetMemoryProbe([] { return kMemoryReserve - 1; });
  dir_.Write("in.txt", "a\r\n");
  EXPECT_EQ(Read("in.txt"), 203);
  EXPECT_EQ(lines_->Count(), 0);
  EXPECT_EQ(ReadStandardInput(lines_), 203);
  EXPECT_EQ(lines_->Count(), 0);
  EXPECT_EQ(Write(dir_.File("out.txt"), {"a"}), 203);
  EXPECT_FALSE(fs::exists(dir_.File("out.txt")));
  SetMemoryProbe([] { return kMemoryReserve; });
  EXPECT_EQ(Read("in.txt"), 0);
}

// Beyond what the host has available the reader ends the program: its
// std::bad_alloc becomes run-time error 203. The file is closed first.
TEST_F(TextFileTest, TheReaderGrowsOnlyWhileTheMemoryAvailableAllowsIt) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // A regular file takes its whole size at once, and an eighth of the
  // memory available stays free.
  dir_.Write("in.txt", std::string(kMiB, 'x'));
  SetMemoryProbe([] { return kMiB; });
  EXPECT_THROW((void)Read("in.txt"), std::bad_alloc);
  EXPECT_EQ(OpenFiles().Count(), 0);
  SetMemoryProbe([] { return 2 * kMiB; });
  EXPECT_EQ(Read("in.txt"), 0);
  // Each line costs the list an entry beside its bytes.
  dir_.Write("lines.txt", std::string(kMiB, '\n'));
  SetMemoryProbe([] { return 4 * kMiB; });
  EXPECT_THROW((void)Read("lines.txt"), std::bad_alloc);
  // A stream takes a block more only while the joined copy fits beside it.
  SetMemoryProbe([] { return 40 * kMiB; });
  {
    testing::PipeSource pipe(std::string(10 * kMiB, 'y'));
    EXPECT_EQ(ReadLines(pipe.name(), lines_), 0);
  }
  testing::PipeSource pipe(std::string(20 * kMiB, 'y'));
  EXPECT_THROW((void)ReadLines(pipe.name(), lines_), std::bad_alloc);
  EXPECT_EQ(OpenFiles().Count(), 0);
}

TEST_F(TextFileTest, WriterEndsEveryLineWithCrLf) {
  ASSERT_EQ(Write(dir_.File("out.txt"), {"one", "", std::string("t\0o", 3)}), 0);
  EXPECT_EQ(dir_.Read("out.txt"), std::string("one\r\n\r\nt\0o\r\n", 12));
}

TEST_F(TextFileTest, WriterAppendsAfterAnEndMark) {
  dir_.Write("out.txt", "old\r\n\032");
  ASSERT_EQ(Write(dir_.File("out.txt"), {"new"}), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "old\r\nnew\r\n");
  ASSERT_EQ(Read("out.txt"), 0);
  EXPECT_EQ(Got(), (Lines{"old", "new"}));
}

TEST_F(TextFileTest, WriterRewritesWithABackup) {
  dir_.Write("jestsift.ini", "old\r\n");
  dir_.Write("jestsift.~in", "older\r\n");
  ASSERT_EQ(Write(dir_.File("jestsift.ini"), {"new"}, {.mode = OpenMode::kReplace}), 0);
  EXPECT_EQ(dir_.Read("jestsift.ini"), "new\r\n");
  EXPECT_EQ(dir_.Read("jestsift.~in"), "old\r\n");
}

TEST_F(TextFileTest, WriterCreatesMissingDirectories) {
  ASSERT_EQ(Write(dir_.File("a/b/out.txt"), {"x"}), 0);
  EXPECT_EQ(dir_.Read("a/b/out.txt"), "x\r\n");
  ASSERT_EQ(Write(dir_.File("c/d/out.ini"), {"y"}, {.mode = OpenMode::kReplace}), 0);
  EXPECT_EQ(dir_.Read("c/d/out.ini"), "y\r\n");
}

TEST_F(TextFileTest, WriteFailuresGiveNegatedCodes) {
  dir_.Write("plain", "x");
  EXPECT_EQ(Write(dir_.File("plain/out.txt"), {"x"}), -3);
  EXPECT_EQ(Write(dir_.path(), {"x"}), -5);             // a directory
  EXPECT_EQ(Write("/sys/quillet-out.txt", {"x"}), -5);  // a read-only directory
  EXPECT_EQ(Write("/sys/kernel/notes", {"x"}), -5);     // a read-only file
  EXPECT_EQ(Write("/dev/full", {"x"}), -101);
  EXPECT_EQ(WriteAllLines(dir_.File("out.txt"), nullptr, {}), 204);
  // A file opened for reading takes no lines; none is made.
  EXPECT_EQ(Write(dir_.File("out.txt"), {"x"}, {.mode = OpenMode::kRead}), -105);
  EXPECT_FALSE(fs::exists(dir_.File("out.txt")));
  EXPECT_EQ(OpenFiles().Count(), 0);
}

TEST_F(TextFileTest, WritingIsRefusedByPermissions) {
  dir_.Write("readonly.txt", "keep\r\n");
  fs::create_directory(dir_.File("locked"));
  for (const testing::Refusal how : testing::AccessRefusals()) {
    SCOPED_TRACE(testing::RefusalName(how));
    const testing::RefusedAccess read_only(how, dir_.File("readonly.txt"),
                                           platform::FileAccess::kChange);
    const testing::RefusedAccess locked(how, dir_.File("locked/"), platform::FileAccess::kChange);
    EXPECT_EQ(Write(dir_.File("readonly.txt"), {"x"}), -5);
    EXPECT_EQ(Write(dir_.File("readonly.txt"), {"x"}, {.mode = OpenMode::kRewrite}), -5);
    EXPECT_EQ(Write(dir_.File("locked/out.txt"), {"x"}), -5);
  }
  EXPECT_EQ(dir_.Read("readonly.txt"), "keep\r\n");
  EXPECT_FALSE(fs::exists(dir_.File("locked/out.txt")));
}

TEST_F(TextFileTest, DiskFullingUpKeepsWhatWasWrittenBefore) {
  const std::string name = dir_.File("out.txt");
  EXPECT_EXIT(
      {
        if (!testing::LimitFileSize(300000)) std::exit(2);
        Lines texts;
        for (int i = 0; i < 10000; ++i) texts.push_back(std::string(98, 'a' + i % 26));
        std::exit(Write(name, texts) == -101 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string written = dir_.Read("out.txt");
  ASSERT_EQ(written.size(), 300000u);
  for (std::size_t i = 0; i + 100 <= written.size(); i += 100) {
    ASSERT_EQ(written.substr(i, 100),
              std::string(98, static_cast<char>('a' + (i / 100) % 26)) + "\r\n")
        << "line " << i / 100;
  }
}

TEST_F(TextFileTest, WriterAppliesItsBitsInOrder) {
  struct Case {
    LineOptions options;
    std::string prefix;
    Lines texts;
    std::string bytes;
  };
  const Case cases[] = {
      {kUpperLines, "", {"abc"}, "ABC\r\n"},
      {kLowerLines | kTrimRightLines | kTrimLeftLines, "", {"  AbC \t"}, "abc\r\n"},
      {0, "> ", {"a", ""}, "> a\r\n> \r\n"},
      {kTrimLeftLines, "> ", {"  a"}, "> a\r\n"},     // prefix after the trim
      {kToCp1251, "\x80", {"\xa0"}, "\xc0\xe0\r\n"},  // the prefix is recoded too
      {kStripComments, "", {"key=1 ;note", ";all", "", "x"}, "key=1 \r\nx\r\n"},
      {kSkipEmptyLines, "", {"a", "", " "}, "a\r\n \r\n"},
      {kSkipEmptyLines, "p", {""}, "p\r\n"},
      {0,
       std::string(300, 'p'),
       {std::string(300, 'l')},
       std::string(300, 'p') + std::string(300, 'l') + "\r\n"},  // nothing is cut
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "out" + std::to_string(n++) + ".txt";
    ASSERT_EQ(Write(dir_.File(name), c.texts, {.options = c.options, .prefix = c.prefix}), 0);
    EXPECT_EQ(dir_.Read(name), c.bytes) << "options " << c.options;
  }
}

TEST_F(TextFileTest, WriterWritesTheRangeItIsGiven) {
  LineListVar list = ListOf({"1", "2", "3", "4"});
  const auto written = [&](std::int32_t from, std::int32_t to) {
    const std::string name = dir_.File("range.txt");
    fs::remove(name);
    EXPECT_EQ(WriteLines(name, list.get(), from, to, {.options = kNoCache}), 0);
    return dir_.Read("range.txt");
  };
  EXPECT_EQ(written(2, 3), "2\r\n3\r\n");
  EXPECT_EQ(written(-1, 2), "1\r\n2\r\n");
  EXPECT_EQ(written(3, -1), "3\r\n4\r\n");
  EXPECT_EQ(written(0, 9), "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(written(3, 2), "");
}

TEST_F(TextFileTest, EmptyNameWritesToStandardOutput) {
  testing::StdoutCapture capture;
  const ResultCode code = Write("", {"to", "stdout"}, {.mode = OpenMode::kReplace});
  const std::string out = capture.Finish();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "to\r\nstdout\r\n");
}

TEST_F(TextFileTest, WhatIsWrittenReadsBackTheSame) {
  const Lines texts = {"a", "", std::string(70000, 'z'), "\x0c", "tab\there", "\xff\x80"};
  ASSERT_EQ(Write(dir_.File("round.txt"), texts), 0);
  ASSERT_EQ(Read("round.txt"), 0);
  EXPECT_EQ(Got(), texts);
}

}  // namespace
}  // namespace quillet
