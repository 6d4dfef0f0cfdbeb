// --new in whole runs of the built jestsift: what it remembers across runs,
// after a failed run, after a run ended by a signal or killed at any
// moment, and with other runs saving the same state file at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bases/jam_base.h"
#include "bases/new_state.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "run/base_run_test_fixture.h"
#include "storage/message_stream.h"
#include "testing/signal_runner.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// A base of `count` messages, each with a text of about `text_bytes`.
std::vector<testing::JamMessageSpec> LongEcho(std::size_t count, std::size_t text_bytes) {
  std::vector<testing::JamMessageSpec> specs(count);
  for (std::size_t i = 0; i < count; ++i) {
    specs[i].subject = "Message " + std::to_string(i + 1);
    specs[i].msgid = "2:5020/1 " + std::to_string(100000 + i);
    std::string text = "Hello, All!\r";
    for (int line = 1; text.size() < text_bytes; ++line) {
      text += "Line " + std::to_string(line) + " of message " + std::to_string(i + 1) +
              ", a few words to fill it out\r";
    }
    specs[i].text = text + "Bye\r";
  }
  return specs;
}

// The most messages of `specs` that one batch of the stream can hold: the
// batch's bytes over the saved text of the shortest message.
std::size_t MostMessagesInABatch(const std::vector<testing::JamMessageSpec>& specs) {
  const testing::JamImage image = testing::MakeJam(specs);
  MemoryBaseFile header(image.header);
  MemoryBaseFile text(image.text);
  MemoryBaseFile index(image.index);
  JamBase jam("echo", "ECHO", header, text, index);
  EXPECT_EQ(jam.Open(), 0);
  const std::string stream = testing::StreamText(jam);
  // Each message opens with its form-feed line.
  std::size_t shortest = stream.size();
  std::size_t begin = 0;
  for (std::size_t at = stream.find('\f', 1); begin < stream.size();
       at = stream.find('\f', at + 1)) {
    const std::size_t end = at == std::string::npos ? stream.size() : at;
    shortest = std::min(shortest, end - begin);
    begin = end;
    if (at == std::string::npos) break;
  }
  return MessageStream::kBatchBytes / shortest + 1;
}

// The number of whole messages in an output: each ends with its form-feed
// line.
std::size_t WholeMessages(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t p = output.find("\f\r\n"); p != std::string::npos;
       p = output.find("\f\r\n", p + 3)) {
    ++count;
  }
  return count;
}

TEST_F(BaseRunTest, NewFiltersOnlyWhatCameAfterTheLastRunAndLeavesTheBaseAsItWas) {
  const auto before = FilesOf("jam");
  ASSERT_EQ(Run({"--new", "--last", "20", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 20U);
  EXPECT_EQ(RememberedNumber(Get("jestsift.new"), JamKey(Jam())), 20U);
  ASSERT_EQ(Run({"--new", Jam() + ".JDX", "archive.txt"}).exit_code, 0);
  EXPECT_EQ(Get("archive.txt"), SplitRuns(Jam(), 20));
  ASSERT_EQ(Run({"--new", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 50U);
  EXPECT_EQ(FilesOf("jam"), before);
  // A folder is known by its real path, however it is named.
  ASSERT_EQ(Run({"--new", "--last", "30", "msg/ru.linux.chainik/", "folder.txt"}).exit_code, 0);
  ASSERT_EQ(Run({"--new", File("msg/../msg/ru.linux.chainik"), "folder.txt"}).exit_code, 0);
  EXPECT_EQ(Get("folder.txt"), SplitRuns(File("msg/ru.linux.chainik"), 30));
}

TEST_F(BaseRunTest, NewGoesOnAfterTheLastMessageWrittenByAFailedRun) {
  ASSERT_EQ(Run({Jam(), "whole.txt"}).exit_code, 0);
  const std::string whole = Get("whole.txt");
  // The output's disk fills up a third of the way.
  testing::ProgramRun failing = HomeRunOf({"--new", Jam(), "archive.txt"});
  failing.file_size_limit = whole.size() / 3;
  const testing::ProgramResult failed = testing::RunProgram(failing);
  EXPECT_EQ(failed.exit_code, 1);
  const std::size_t written = MessagesOf(Get("archive.txt")).size();
  EXPECT_GT(written, 0U);
  EXPECT_LT(written, 50U);
  const std::uint32_t remembered = RememberedNumber(Get("jestsift.new"), JamKey(Jam()));
  EXPECT_EQ(remembered, written);
  ASSERT_EQ(Run({"--new", Jam(), "archive.txt"}).exit_code, 0);
  EXPECT_EQ(Get("archive.txt"), SplitRuns(Jam(), remembered));
}

// With -o the output is put in place only at the end, and so are the
// marks: a failed run leaves neither, a whole one both, for each base it
// read.
TEST_F(BaseRunTest, WithAFreshOutputNewRemembersOnlyOnceTheOutputIsInPlace) {
  const std::string folder = File("msg/ru.linux.chainik");
  ASSERT_EQ(Run({"-o", "whole.txt", Jam(), folder}).exit_code, 0);
  const std::string whole = Get("whole.txt");
  testing::ProgramRun failing = HomeRunOf({"--new", "-o", "fresh.txt", Jam(), folder});
  failing.file_size_limit = whole.size() / 3;
  EXPECT_EQ(testing::RunProgram(failing).exit_code, 1);
  EXPECT_FALSE(Exists("fresh.txt"));
  EXPECT_FALSE(Exists("jestsift.new"));

  ASSERT_EQ(Run({"--new", "-o", "fresh.txt", Jam(), folder}).exit_code, 0);
  EXPECT_EQ(Get("fresh.txt"), whole);
  const std::string state = Get("jestsift.new");
  EXPECT_EQ(RememberedNumber(state, JamKey(Jam())), 50U) << state;
  EXPECT_GT(RememberedNumber(state, platform::RealPath(folder)), 0U) << state;
  // Nothing came since: the next fresh output holds no message, only the
  // blank line that begins each input's batch.
  ASSERT_EQ(Run({"--new", "-o", "fresh.txt", Jam(), folder}).exit_code, 0);
  EXPECT_EQ(Get("fresh.txt"), "\r\n\r\n");
}

TEST_F(BaseRunTest, NewGoesOnAfterTheLastMessageWrittenByARunEndedBySignal) {
  const std::string big = PutJam("big", LongEcho(3000, 40));
  ASSERT_EQ(Run({big, "whole.txt"}).exit_code, 0);
  for (const int delay_ms : {0, 20, 60}) {
    fs::remove(File("archive.txt"));
    fs::remove(File("jestsift.new"));
    testing::SignalPlan plan;
    plan.ready_text = "Filtering...";
    plan.signals = {testing::SignalToSend::kTerminate};
    plan.delay_ms = delay_ms;
    (void)testing::RunProgramWithSignals(HomeRunOf({"--new", "-j", "2", big, "archive.txt"}), plan);
    const std::uint32_t remembered =
        Exists("jestsift.new") ? RememberedNumber(Get("jestsift.new"), JamKey(big)) : 0;
    // The stopped run wrote whole messages, and remembered the last.
    const std::string before = Get("archive.txt");
    EXPECT_TRUE(Get("whole.txt").starts_with(before)) << delay_ms;
    EXPECT_EQ(MessagesOf(before).size(), remembered) << delay_ms;
    ASSERT_EQ(Run({"--new", big, "archive.txt"}).exit_code, 0);
    EXPECT_TRUE(Get("archive.txt") == before + RunFrom(big, remembered + 1))
        << delay_ms << ": " << remembered << " remembered";
  }
}

// The state follows the output batch by batch: a run killed at any moment
// (no exit step runs) has remembered every message of the batches whose
// output it wrote, and none that it did not write. The next --new run
// then writes the rest: nothing is lost, and what is written twice is at
// most the batch that the kill cut.
TEST_F(BaseRunTest, AKilledRunRepeatsAtMostOneBatchAndPassesOverNothing) {
  const std::vector<testing::JamMessageSpec> specs = LongEcho(4000, 2500);
  const std::size_t batch_messages = MostMessagesInABatch(specs);
  const std::string big = PutJam("big", specs);
  ASSERT_EQ(Run({"-q", big, "whole.txt"}).exit_code, 0);
  const std::string whole = Get("whole.txt");
  ASSERT_EQ(MessagesOf(whole).size(), specs.size());
  ASSERT_GT(whole.size(), 8 * MessageStream::kBatchBytes) << "too short to be killed in between";

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> moment(1, whole.size() - 1);
  for (int round = 0; round < 5; ++round) {
    fs::remove(File("archive.txt"));
    fs::remove(File("jestsift.new"));
    const std::size_t at = moment(random);
    const testing::ProgramResult killed = testing::RunProgramAndKill(
        HomeRunOf({"-q", "--new", big, "archive.txt"}), File("archive.txt"), at);
    const std::string cut = Get("archive.txt");
    const std::uint32_t remembered =
        Exists("jestsift.new") ? RememberedNumber(Get("jestsift.new"), JamKey(big)) : 0;
    const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                              ", killed at " + std::to_string(at) + " bytes, " +
                              std::to_string(remembered) + " remembered";
    ASSERT_TRUE(whole.starts_with(cut)) << where;

    // The next run cuts off a write that the kill tore, and goes on after
    // the remembered message: what stays of the killed run's output is
    // whole messages, at least those remembered, and at most one batch
    // more.
    ASSERT_EQ(Run({"-q", "--new", big, "archive.txt"}).exit_code, 0) << where;
    const std::string archive = Get("archive.txt");
    const std::string rest = RunFrom(big, remembered + 1);
    ASSERT_TRUE(archive.ends_with(rest)) << where;
    const std::string kept = archive.substr(0, archive.size() - rest.size());
    EXPECT_TRUE(cut.starts_with(kept)) << where;
    EXPECT_TRUE(kept.empty() || kept == "\r\n" || kept.ends_with("\f\r\n")) << where;
    const std::size_t written = WholeMessages(kept);
    EXPECT_LE(remembered, written) << where;
    EXPECT_LE(written - std::min<std::size_t>(written, remembered), batch_messages) << where;
    EXPECT_EQ(RememberedNumber(Get("jestsift.new"), JamKey(big)), specs.size()) << where;
    if (killed.term_signal == 0) break;  // it ended before the kill: the rest would be alike
  }
}

TEST_F(BaseRunTest, TwoRunsAtOnceOnDifferentBasesKeepBothMarks) {
  fs::copy(File("jam"), File("jam2"));
  const std::string other = File("jam2/ru.linux.chainik");
  for (int round = 0; round < 3; ++round) {
    fs::remove(File("jestsift.new"));
    const std::vector<testing::ProgramResult> results = testing::RunProgramsAtOnce(
        {HomeRunOf({"-q", "--new", Jam(), "a.txt"}), HomeRunOf({"-q", "--new", other, "b.txt"})});
    for (const testing::ProgramResult& result : results) EXPECT_EQ(result.exit_code, 0);
    const std::string state = Get("jestsift.new");
    EXPECT_EQ(RememberedNumber(state, JamKey(Jam())), 50U) << state;
    EXPECT_EQ(RememberedNumber(state, JamKey(other)), 50U) << state;
  }
}

// A state file that cannot be read would make the run write again what
// earlier runs wrote: the run writes nothing. One that cannot be saved is
// shown once, whatever the number of batches, and the run ends with exit
// code 1 with its output complete.
TEST_F(BaseRunTest, AStateFileThatCannotBeReadOrSavedIsAnErrorOfTheRun) {
  const std::string big = PutJam("big", LongEcho(2000, 2500));
  fs::create_directory(File("jestsift.new"));
  const testing::ProgramResult unread = Run({"--new", big, "archive.txt"});
  EXPECT_EQ(unread.exit_code, 1);
  EXPECT_NE(unread.err.find("Error reading file \"" + File("jestsift.new") + "\""),
            std::string::npos)
      << unread.err;
  EXPECT_FALSE(Exists("archive.txt"));
  fs::remove(File("jestsift.new"));

  fs::create_directory(File("jestsift.new.lock"));
  const testing::ProgramResult unsaved = Run({"-q", "--new", big, "archive.txt"});
  EXPECT_EQ(unsaved.exit_code, 1);
  const std::string line = "Error writing file \"" + File("jestsift.new") + "\"";
  const std::size_t shown = unsaved.err.find(line);
  EXPECT_NE(shown, std::string::npos) << unsaved.err;
  EXPECT_EQ(unsaved.err.find(line, shown + 1), std::string::npos) << "shown more than once";
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 2000U);
  EXPECT_FALSE(Exists("jestsift.new"));
}

TEST_F(BaseRunTest, LinesOfTheStateFileThatCannotBeReadAreShownAndDropped) {
  Put("jestsift.new", "# a heading\nnot a mark\n7 0000000x /bad/fingerprint\n");
  const testing::ProgramResult result = Run({"--new", Jam(), "archive.txt"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find("\"" + File("jestsift.new") +
                            "\": 2 line(s) could not be read and were passed over"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(MessagesOf(Get("archive.txt")).size(), 50U);
  const std::string state = Get("jestsift.new");
  EXPECT_EQ(RememberedNumber(state, JamKey(Jam())), 50U);
  EXPECT_EQ(state.find("not a mark"), std::string::npos) << state;
}

// Another run that read the state file before this run's save and replaces
// it after must not take this run's mark away: the save waits for the lock
// that the other run holds, and reads the file once it is free.
TEST_F(BaseRunTest, ASaveWaitsForTheLockOfAnotherRunsSave) {
  const std::map<std::string, BaseMark> old_marks = {{"/fido/old", BaseMark{7, 7}}};
  Put("jestsift.new", NewState::Text(old_marks));
  platform::HostFile lock;
  ASSERT_EQ(platform::OpenHostFile(File("jestsift.new.lock"), platform::HostOpen::kAppend, lock),
            0);
  ASSERT_EQ(platform::LockHostFile(lock), 0);
  const testing::ProgramResult result = testing::RunProgramAlongside(
      HomeRunOf({"-q", "--new", Jam(), "archive.txt"}), File("archive.txt"), 1, [&] {
        // The run has written its output and waits at its save by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::map<std::string, BaseMark> marks = old_marks;
        marks["/fido/other"] = BaseMark{9, 9};
        Put("other.new", NewState::Text(marks));
        fs::rename(File("other.new"), File("jestsift.new"));
        platform::UnlockHostFile(lock);
      });
  (void)platform::CloseHostFile(lock);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  NewState state;
  ASSERT_EQ(state.Load(File("jestsift.new")), 0);
  EXPECT_EQ(state.Find("/fido/old"), (BaseMark{7, 7}));
  EXPECT_EQ(state.Find("/fido/other"), (BaseMark{9, 9}));
  ASSERT_TRUE(state.Find(JamKey(Jam())).has_value());
  EXPECT_EQ(state.Find(JamKey(Jam()))->number, 50U);
}

}  // namespace
}  // namespace quillet
