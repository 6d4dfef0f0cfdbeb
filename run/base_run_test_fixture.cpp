#include "run/base_run_test_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/file_identity.h"
#include "testing/program_runner.h"

namespace quillet {

namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> MessagesOf(const std::string& output) {
  std::vector<std::string> messages;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = output.find("\f\r\n", at);
    std::string piece = output.substr(at, end == std::string::npos ? end : end - at);
    if (piece.starts_with("\r\n")) piece.erase(0, 2);
    if (end == std::string::npos) {
      EXPECT_TRUE(piece.empty()) << "a message without its form-feed line";
      break;
    }
    messages.push_back(piece);
    at = end + 3;
  }
  return messages;
}

std::uint32_t RememberedNumber(const std::string& state, const std::string& key) {
  std::size_t at = 0;
  while (at < state.size()) {
    std::size_t end = state.find('\n', at);
    if (end == std::string::npos) end = state.size();
    const std::string line = state.substr(at, end - at);
    at = end + 1;
    const std::size_t path = line.find(' ', line.find(' ') + 1);
    if (line.starts_with('#') || path == std::string::npos) continue;
    if (line.substr(path + 1) == key) return static_cast<std::uint32_t>(std::stoul(line));
  }
  return 0;
}

void BaseRunTest::SetUp() {
  ProgramTest::SetUp();
  const fs::path source = testing::SourceDir();
  for (const auto& entry : fs::directory_iterator(source / "examples")) {
    if (entry.path().extension() == ".dat") {
      fs::copy_file(entry.path(), File(entry.path().filename().string()));
    }
  }
  fs::copy(source / "bases" / "fixtures" / "jam", File("jam"));
  fs::copy(source / "bases" / "fixtures" / "msg", File("msg"), fs::copy_options::recursive);
  fs::copy(source / "bases" / "fixtures" / "pkt", File("pkt"));
}

std::string BaseRunTest::JamKey(const std::string& base) const {
  return platform::RealPath(base + ".jhr");
}

testing::ProgramRun BaseRunTest::HomeRunOf(std::vector<std::string> arguments) const {
  testing::ProgramRun run = RunOf(std::move(arguments));
  run.environment.emplace_back("QUILLET_HOME=");
  return run;
}

std::string BaseRunTest::SplitRuns(const std::string& base, std::uint32_t split) {
  fs::remove(File("expected.txt"));
  if (split > 0) {
    EXPECT_EQ(Run({"--last", std::to_string(split), base, "expected.txt"}).exit_code, 0);
  }
  EXPECT_EQ(Run({"--first", std::to_string(split + 1), base, "expected.txt"}).exit_code, 0);
  return Get("expected.txt");
}

std::string BaseRunTest::RunFrom(const std::string& base, std::uint32_t first) {
  fs::remove(File("from.txt"));
  EXPECT_EQ(Run({"-q", "--first", std::to_string(first), base, "from.txt"}).exit_code, 0);
  return Get("from.txt");
}

std::string BaseRunTest::PutJam(const std::string& name,
                                const std::vector<testing::JamMessageSpec>& specs) {
  const testing::JamImage image = testing::MakeJam(specs);
  Put(name + ".jhr", image.header);
  Put(name + ".jdt", image.text);
  Put(name + ".jdx", image.index);
  return File(name);
}

std::vector<std::pair<std::string, std::string>> BaseRunTest::FilesOf(
    const std::string& dir) const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(File(dir))) {
    if (entry.is_regular_file()) {
      files.emplace_back(entry.path().string(), ReadFileBytes(entry.path()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quillet
