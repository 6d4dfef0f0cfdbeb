#include "storage/message_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/text_file.h"
#include "testing/pipe_source.h"
#include "testing/temp_dir.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

// Bytes handed out in reads of the given sizes, one after another (the last
// size repeated), or a failure once `fail_at` bytes are out.
class ScriptedSource final : public ByteSource {
 public:
  ScriptedSource(std::string bytes, std::vector<std::size_t> reads,
                 std::size_t fail_at = std::string::npos)
      : bytes_(std::move(bytes)), reads_(std::move(reads)), fail_at_(fail_at) {}

  ReadResult Read(char* buffer, std::size_t size, std::size_t& got) override {
    if (at_ >= fail_at_) return {.error = 100};
    const std::size_t want = reads_.empty() ? size : reads_[std::min(next_, reads_.size() - 1)];
    ++next_;
    got = std::min({size, want, bytes_.size() - at_, fail_at_ - at_});
    std::memcpy(buffer, bytes_.data() + at_, got);
    at_ += got;
    return {};
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> reads_;
  std::size_t fail_at_;
  std::size_t at_ = 0;
  std::size_t next_ = 0;
};

// What the whole-file reader gives for `bytes`.
Lines WholeLines(const std::string& bytes, LineEnd& first) {
  auto buffer = std::unique_ptr<char[]>(new char[bytes.size() + 1]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  LineList lines;
  first = AddTextLines(lines, std::move(buffer), bytes.size(), 0);
  Lines result;
  for (std::int32_t p = 1; p <= lines.Count(); ++p) result.emplace_back(lines.GetLine(p));
  return result;
}

struct Streamed {
  Lines lines;
  std::vector<std::string> batches;
  LineEnd first = LineEnd::kNone;
};

Streamed Stream(ByteSource& source, std::size_t batch_bytes) {
  MessageStream stream(source, batch_bytes);
  Streamed out;
  TextBatch batch;
  for (;;) {
    EXPECT_TRUE(stream.Next(batch).ok());
    EXPECT_EQ(batch.First(), out.batches.empty());
    std::vector<std::string_view> views;
    (void)AppendLineViews(batch.Text(), views);
    for (const std::string_view line : views) out.lines.emplace_back(line);
    out.batches.emplace_back(batch.Text());
    if (batch.Last() || ::testing::Test::HasFailure()) break;
  }
  out.first = stream.FirstLineEnd();
  return out;
}

TEST(MessageStreamTest, BatchesGiveTheLinesOfTheWholeInputCutBeforeSeparators) {
  std::mt19937 random(1717);
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\f', '\x1a'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const std::size_t size = random() % (round % 10 == 0 ? 3000 : 200);
    for (std::size_t i = 0; i < size; ++i) bytes += alphabet[random() % std::size(alphabet)];
    std::vector<std::size_t> reads;
    reads.reserve(5);
    for (int i = 0; i < 5; ++i) reads.push_back(1 + random() % 40);
    const std::size_t batch_bytes = 1 + random() % 64;
    SCOPED_TRACE(::testing::PrintToString(bytes) + " batches of " + std::to_string(batch_bytes));

    LineEnd first = LineEnd::kNone;
    const Lines whole = WholeLines(bytes, first);
    ScriptedSource source(bytes, reads);
    const Streamed streamed = Stream(source, batch_bytes);
    ASSERT_EQ(streamed.lines, whole);
    EXPECT_EQ(streamed.first, first);
    // The batches are the input, cut right before separator lines; only
    // the last one lost its end padding.
    std::string joined;
    for (std::size_t i = 0; i < streamed.batches.size(); ++i) {
      const std::string& text = streamed.batches[i];
      if (i > 0 && !text.empty()) {
        EXPECT_EQ(text.front(), '\f');
        EXPECT_TRUE(joined.back() == '\r' || joined.back() == '\n');
      }
      joined += text;
    }
    EXPECT_EQ(joined, bytes.substr(0, SizeWithoutEndPadding(bytes)));
    if (HasFailure()) return;
  }
}

TEST(MessageStreamTest, AMessageLargerThanABatchGrowsItsBuffer) {
  const std::string big = "\fbig " + std::string(5000, 'x') + "\r\n" + std::string(3000, 'y');
  const std::string bytes = "first\r" + big + "\r\n\fnext\n";
  ScriptedSource source(bytes, {100});
  const Streamed streamed = Stream(source, 64);
  ASSERT_EQ(streamed.batches.size(), 3u);
  EXPECT_EQ(streamed.batches[0], "first\r");
  EXPECT_EQ(streamed.batches[1], big + "\r\n");
  EXPECT_EQ(streamed.batches[2], "\fnext\n");
  EXPECT_EQ(streamed.first, LineEnd::kCr);
}

TEST(MessageStreamTest, AShortReadEndsABatchThatCanBeCut) {
  // A pipe that has given two messages and waits: the batch goes out
  // without waiting for the batch size to fill.
  ScriptedSource source("one\r\n\ftwo\r\n", {11, 1});
  MessageStream stream(source, 1 << 20);
  TextBatch batch;
  ASSERT_TRUE(stream.Next(batch).ok());
  EXPECT_EQ(batch.Text(), "one\r\n");
  EXPECT_FALSE(batch.Last());
}

TEST(MessageStreamTest, AReadFailureIsReturnedAndStays) {
  const std::string bytes = "a\r\n\fb\r\n\fc\r\n\fd\r\n";
  ScriptedSource source(bytes, {5}, 5);
  MessageStream stream(source, 4);
  TextBatch batch;
  ASSERT_TRUE(stream.Next(batch).ok());
  EXPECT_EQ(batch.Text(), "a\r\n");
  EXPECT_EQ(stream.Next(batch).error, 100);
  EXPECT_EQ(batch.Text(), "");
  EXPECT_EQ(stream.Next(batch).error, 100);
}

TEST(MessageStreamTest, AReadThatGivesUpWaitingIsNoFailureAndEndsTheReading) {
  testing::TempDir dir;
  const std::string fifo = dir.File("in.fifo");
  if (!testing::MakeFifo(fifo)) GTEST_SKIP() << "no named pipes on this host";
  // Opened for writing too, so that the open waits for no writer; nothing
  // is ever written into it.
  FileVar file;
  ASSERT_EQ(platform::OpenHostFile(fifo, platform::HostOpen::kReadWrite, file.host), 0);
  FileSource source(file);
  int waits = 0;
  source.SetWaiting([&waits] { return ++waits == 3; }, 1);
  MessageStream stream(source, 64);
  TextBatch batch;
  const ReadResult read = stream.Next(batch);
  EXPECT_TRUE(read.abandoned);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(batch.Text(), "");
  EXPECT_FALSE(batch.Last());
  // The reading stays ended: no later call reads on after bytes it dropped.
  EXPECT_TRUE(stream.Next(batch).abandoned);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(platform::CloseHostFile(file.host), 0);
}

TEST(MessageStreamTest, ABufferGrowsOnlyWhileTheMemoryAvailableAllowsIt) {
  ScriptedSource source(std::string(std::size_t{8} << 20, 'x'), {});
  MessageStream stream(source, 1 << 20);
  TextBatch batch;
  SetMemoryProbe([] { return std::uint64_t{6} << 20; });
  EXPECT_THROW((void)stream.Next(batch), std::bad_alloc);
  SetMemoryProbe(nullptr);
}

TEST(MessageStreamTest, FileLinesAreCountedAsTheReaderSplitsThem) {
  testing::TempDir dir;
  std::mt19937 random(99);
  const char alphabet[] = {'a', '\r', '\n', '\f', '\x1a'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t size = random() % 60;
    for (std::size_t i = 0; i < size; ++i) bytes += alphabet[random() % std::size(alphabet)];
    // Long runs of text and of padding, across the counter's pieces.
    if (round == 1) bytes = std::string((1 << 20) - 1, 'a') + "\r\n\x1a\r\n";
    if (round == 2) bytes = "a\r\n" + std::string((1 << 20) + 5, '\x1a') + "\n";
    if (round == 3) bytes = std::string(1 << 20, '\n') + "\x1a";
    dir.Write("in.txt", bytes);
    FileVar file;
    ASSERT_EQ(OpenFile(file, 0, dir.File("in.txt"), OpenMode::kRead, kUntypedFile), 0);
    std::uint64_t lines = 0;
    EXPECT_EQ(CountFileLines(file, lines), 0);
    (void)CloseFile(file);
    LineEnd first = LineEnd::kNone;
    EXPECT_EQ(lines, WholeLines(bytes, first).size()) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace quillet
