// A fresh output (-o FILE) end to end: a file that a second run replaces
// whole instead of doubling, a run stopped or killed in the middle that
// leaves the old file as it was, and a FIFO that is written into, never
// replaced.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run/program_test_fixture.h"
#include "testing/dir_snapshot.h"
#include "testing/pipe_source.h"
#include "testing/signal_runner.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

class FreshOutputRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const fs::path examples = fs::path(testing::SourceDir()) / "examples";
    for (const auto& entry : fs::directory_iterator(examples)) {
      if (entry.path().extension() == ".dat") {
        fs::copy_file(entry.path(), File(entry.path().filename().string()));
      }
    }
    std::ifstream file(examples / "messages.txt", std::ios::binary);
    messages_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_FALSE(messages_.empty());
    Put("in.txt", messages_);
  }

  std::string messages_;
};

TEST_F(FreshOutputRunTest, ASecondRunReplacesTheOutputWhole) {
  ASSERT_EQ(Run({"in.txt", "appended.txt"}).exit_code, 0);
  const std::string cleaned = Get("appended.txt");
  Put("out.txt", "an old output\r\n");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Run({"-o", "out.txt", "in.txt"}).exit_code, 0);
    EXPECT_EQ(Get("out.txt"), cleaned);
  }
  // An OUTFILE is appended to, as ever.
  ASSERT_EQ(Run({"in.txt", "appended.txt"}).exit_code, 0);
  EXPECT_EQ(Get("appended.txt"), cleaned + cleaned);
}

// A writer of a named pipe that the program reads as its input: it writes
// `bytes` and holds the pipe open, so that the run waits for more, until
// Close.
class HeldPipe {
 public:
  HeldPipe(const std::string& path, std::string bytes)
      : writer_([this, path, bytes = std::move(bytes)] {
          std::ofstream pipe(path, std::ios::binary);
          pipe << bytes << std::flush;
          std::unique_lock lock(mutex_);
          closed_.wait(lock, [this] { return close_; });
        }) {}
  ~HeldPipe() { Close(); }
  HeldPipe(const HeldPipe&) = delete;
  HeldPipe& operator=(const HeldPipe&) = delete;

  void Close() {
    {
      const std::lock_guard lock(mutex_);
      close_ = true;
    }
    closed_.notify_all();
    if (writer_.joinable()) writer_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable closed_;
  bool close_ = false;
  std::thread writer_;
};

// However the run ends before its end (here while it waits for more of its
// input), the old file is as it was; a stop the program takes leaves no new
// file behind either. The next run puts a whole new one in place.
TEST_F(FreshOutputRunTest, AnInterruptedRunLeavesTheOldOutputAsItWas) {
  std::string some;
  for (int i = 0; i < 20; ++i) some += messages_;
  Put("some.txt", some);
  ASSERT_EQ(Run({"some.txt", "reference.txt"}).exit_code, 0);
  struct Case {
    testing::SignalToSend signal;
    const char* name;
    int term_signal;
    bool leaves_new_file;  // a kill leaves it for a later run to remove
  };
  for (const Case& c : {Case{testing::SignalToSend::kTerminate, "SIGTERM", 15, false},
                        Case{testing::SignalToSend::kInterrupt, "Ctrl-C", 2, false},
                        Case{testing::SignalToSend::kKill, "SIGKILL", 9, true}}) {
    SCOPED_TRACE(c.name);
    Put("out.txt", "the old output\r\n");
    fs::remove(File("in.fifo"));
    ASSERT_TRUE(testing::MakeFifo(File("in.fifo")));
    const auto before = testing::Snapshot(dir_.path());
    HeldPipe input(File("in.fifo"), some);
    const testing::ProgramResult result = testing::RunProgramWithSignals(
        RunOf({"-o", "out.txt", "in.fifo"}), {">>>  Quillet", {c.signal}, 0, 20000, 300});
    input.Close();
    EXPECT_EQ(result.term_signal, c.term_signal);
    EXPECT_EQ(Get("out.txt"), "the old output\r\n");
    std::vector<std::string> changed = testing::Changes(before, testing::Snapshot(dir_.path()));
    std::erase_if(changed, [](const std::string& name) { return name.starts_with("jestsift."); });
    if (!c.leaves_new_file) {
      EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
    }
  }
  ASSERT_EQ(Run({"-o", "out.txt", "some.txt"}).exit_code, 0);
  EXPECT_TRUE(Get("out.txt") == Get("reference.txt"));
}

// The new file stays its writer's for the whole run: another instance that
// makes a new file in the same directory, and so sweeps away those whose
// writer has gone, leaves it alone while the run waits for more input.
TEST_F(FreshOutputRunTest, AnotherRunsSweepLeavesTheNewFileOfALiveRunAlone) {
  ASSERT_EQ(Run({"in.txt", "reference.txt"}).exit_code, 0);
  ASSERT_TRUE(testing::MakeFifo(File("in.fifo")));
  HeldPipe input(File("in.fifo"), messages_);
  testing::ProgramResult first;
  std::thread run([&] { first = testing::RunProgram(RunOf({"-o", "out.txt", "in.fifo"})); });
  // The new file has taken its first line.
  bool begun = false;
  for (int wait = 0; wait < 2000 && !begun; ++wait) {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      begun = begun || (name.starts_with(".out.txt.") && fs::file_size(entry.path()) > 0);
    }
    if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(begun);
  EXPECT_EQ(Run({"-o", "other.txt", "in.txt"}).exit_code, 0);
  input.Close();
  run.join();
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(Get("out.txt") == Get("reference.txt"));
}

// A FIFO is no file to replace: the messages go into it, to its reader.
TEST_F(FreshOutputRunTest, AFifoIsWrittenIntoNeverReplaced) {
  ASSERT_EQ(Run({"in.txt", "reference.txt"}).exit_code, 0);
  ASSERT_TRUE(testing::MakeFifo(File("out.fifo")));
  testing::FifoReader reader(File("out.fifo"), 0, 10000);
  const auto result = Run({"-o", "out.fifo", "in.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(reader.Bytes(), Get("reference.txt"));
  EXPECT_EQ(fs::status(File("out.fifo")).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace quillet
