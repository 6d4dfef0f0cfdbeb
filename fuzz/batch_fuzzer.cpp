// Fuzzes the whole batch in-process: the settings, the rule files and the
// input all come from the fuzz input, and the batch runs as the program
// runs it (settings loaded into the cache, rules loaded, every message
// filtered and appended, settings saved and written back).
//
// The input is cut at each two-byte marker 0x00 0x01 into the files
// <program>.ini (the settings), filter.dat, filter2.dat, filter31.dat,
// filter32.dat, names.dat, skipdel.dat and the message file; a file whose
// part is empty or absent is missing. The checks:
// - the output starts with its empty line and, when it holds more, ends
//   with a form-feed line;
// - every written line is a line of its message, in the message's order:
//   the output is the empty line and then, message by message (a message
//   may leave nothing), some of its lines followed by a form-feed line;
// - the settings file written back parses: read again, it gives exactly the
//   settings that were saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/messenger.h"
#include "console_seam/console_writer.h"
#include "engine/filter_engine.h"
#include "fuzz/fuzz_files.h"
#include "lists/line_list.h"
#include "run/batch_input.h"
#include "run/batch_run.h"
#include "run/batch_services.h"
#include "run/settings.h"
#include "storage/file_cache.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "storage/text_file.h"

namespace {

using quillet::LineListVar;

// The settings file's name in the home follows the executable's.
const std::vector<const char*>& Files() {
  static const std::string settings =
      std::filesystem::path(quillet::ProgramPath()).filename().string() + ".ini";
  static const std::vector<const char*> files = {settings.c_str(), "filter.dat",   "filter2.dat",
                                                 "filter31.dat",   "filter32.dat", "names.dat",
                                                 "skipdel.dat",    "in.txt"};
  return files;
}

class QuietMessenger final : public quillet::Messenger {
 public:
  QuietMessenger() : Messenger(false, false) {}
};

// The scratch directory, the program's home for the run: rule files,
// settings and output all lie there.
const std::filesystem::path& Dir() { return quillet::fuzz::ScratchDir("quillet-batch-fuzz-"); }

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Lines(const std::string& name) {
  std::vector<std::string> lines;
  LineListVar list;
  if (quillet::ReadLines(name, list) != 0) return lines;
  for (std::int32_t i = 1; i <= list->Count(); ++i) lines.emplace_back(list->GetLine(i));
  return lines;
}

bool IsSeparator(const std::string& line) { return !line.empty() && line.front() == '\f'; }

// The messages as the batch cuts them: a separator line ends the message
// before it and opens the next.
std::vector<std::vector<std::string>> Messages(const std::vector<std::string>& input) {
  std::vector<std::vector<std::string>> messages(1);
  for (const std::string& line : input) {
    if (IsSeparator(line)) messages.emplace_back();
    messages.back().push_back(line);
  }
  return messages;
}

// The positions after which `output` may go on once `message` has been
// written from `start` on: after some of its lines, in order, and a
// form-feed line.
void GroupEnds(const std::vector<std::string>& output, std::size_t start,
               const std::vector<std::string>& message, std::set<std::size_t>& ends) {
  std::size_t next = 0;  // the next line of the message that may match
  for (std::size_t k = start; k < output.size(); ++k) {
    if (output[k] == "\f") ends.insert(k + 1);
    while (next < message.size() && message[next] != output[k]) ++next;
    if (next == message.size()) return;
    ++next;
  }
}

void CheckOutput(const std::vector<std::string>& input, const std::vector<std::string>& output) {
  Check(!output.empty() && output.front().empty());
  if (output.size() > 1) Check(output.back() == "\f");
  std::set<std::size_t> positions = {1};
  for (const std::vector<std::string>& message : Messages(input)) {
    std::set<std::size_t> next = positions;  // the message may leave nothing
    for (const std::size_t start : positions) GroupEnds(output, start, message, next);
    positions.swap(next);
  }
  Check(positions.count(output.size()) == 1);
}

bool SameSettings(const quillet::Settings& a, const quillet::Settings& b) {
  return a.ps_list == b.ps_list && a.sensitivity == b.sensitivity &&
         a.max_header_size == b.max_header_size && a.max_footer_size == b.max_footer_size &&
         a.filtering_level == b.filtering_level && a.save_second_name == b.save_second_name &&
         a.skip_blanks == b.skip_blanks && a.separate_blocks == b.separate_blocks &&
         a.use_hard_removal == b.use_hard_removal && a.use_macros == b.use_macros &&
         a.keep_control_lines == b.keep_control_lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillet::fuzz::WriteFiles(std::string_view(reinterpret_cast<const char*>(data), size), Files(),
                            Dir());
  const std::string output_name = (Dir() / "out.txt").string();
  std::error_code ignored;
  std::filesystem::remove(output_name, ignored);

  quillet::fuzz::DiscardingSink sink;
  quillet::BindOutput(&sink);
  quillet::ProgramHome home;
  home.dir = Dir().string() + "/";
  quillet::UseProgramHome(home);
  QuietMessenger messenger;

  quillet::FileCacheStart();
  quillet::Settings settings;
  (void)quillet::LoadSettings(settings, {}, &messenger);
  quillet::RunState state;
  state.InputName = (Dir() / "in.txt").string();
  state.OutputName = output_name;
  quillet::FilterEngine engine;
  quillet::SetUpBatchEngine(engine, settings, &messenger);
  quillet::BoundConsoleOutput console_output;
  quillet::RunBatch(state, quillet::ProgramBatchServices(console_output, messenger), engine,
                    quillet::TextInput(state.InputName));
  (void)quillet::SaveSettings(settings, messenger);
  quillet::ReleaseEngine(engine);
  quillet::FlushFileCache();

  const std::vector<std::string> input = Lines(state.InputName);
  if (std::filesystem::exists(output_name)) {
    Check(!state.InputOrOutputFailed);
    CheckOutput(input, Lines(output_name));
  } else {
    Check(state.InputOrOutputFailed);  // the input could not be read
  }

  quillet::FileCacheStart();
  quillet::Settings read_back;
  Check(quillet::LoadSettings(read_back) == 0);
  Check(SameSettings(read_back, settings));
  quillet::FlushFileCache();

  quillet::BindOutput(nullptr);
  return 0;
}
