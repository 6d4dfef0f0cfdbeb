// Reads arbitrary command lines with the program's table of switches and
// checks what must hold for any words: the joined command line is the
// arguments' text cut at 255 bytes, every file name is a trimmed word of
// its own, a command line without a problem names at most two files, and
// what was read is read again the same from a plain spelling of it: each
// switch given in its first form (its argument as the next word), then
// "--" and the file names.
//
// The input is cut into arguments at each zero byte (an argument can hold
// any other byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"
#include "run/run_options.h"
#include "text/short_text.h"
#include "text/trimming.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Arguments(std::string_view bytes) {
  std::vector<std::string> arguments;
  for (;;) {
    const std::size_t zero = bytes.find('\0');
    arguments.emplace_back(bytes.substr(0, zero));
    if (zero == std::string_view::npos) return arguments;
    bytes.remove_prefix(zero + 1);
  }
}

std::string_view FirstForm(const quillet::SwitchRow& row) {
  return row.forms.substr(0, row.forms.find(", "));
}

struct Reading {
  std::string problem;
  std::vector<std::string> files;
  std::vector<bool> present;
  std::vector<std::string> arguments;

  bool operator==(const Reading&) const = default;
};

// What the stored command line says, asked the ways the program asks.
Reading Read() {
  Reading reading;
  reading.problem = quillet::CommandLineProblem();
  for (std::int16_t n = 1; n < INT16_MAX && !quillet::FileParam(n).empty(); ++n) {
    reading.files.push_back(quillet::FileParam(n));
  }
  for (const quillet::SwitchRow& row : quillet::SwitchTable()) {
    reading.present.push_back(quillet::SwitchPresent(FirstForm(row)));
    reading.arguments.push_back(quillet::SwitchArgument(FirstForm(row)));
  }
  return reading;
}

// The plain spelling of what `reading` found.
std::vector<std::string> Spelled(const Reading& reading) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (const quillet::SwitchRow& row : quillet::SwitchTable()) {
    if (reading.present[i]) {
      words.emplace_back(FirstForm(row));
      if (!row.argument.empty()) words.push_back(reading.arguments[i]);
    }
    ++i;
  }
  words.emplace_back("--");
  for (const std::string& file : reading.files) words.push_back(file);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = Arguments(bytes);
  quillet::SetCommandLineArguments(arguments, quillet::SwitchTable());
  const Reading reading = Read();

  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  Check(quillet::CommandLine() == joined.substr(0, quillet::kShortTextMax));

  for (const std::string& file : reading.files) {
    Check(!file.empty() && quillet::Trim(file) == file);
    bool is_a_word = false;
    for (const std::string& argument : arguments) is_a_word |= quillet::Trim(argument) == file;
    Check(is_a_word);
  }
  Check(!reading.problem.empty() || reading.files.size() <= 2);
  for (std::size_t i = 0; i < reading.present.size(); ++i) {
    Check(reading.present[i] || reading.arguments[i].empty());
  }

  quillet::SetCommandLineArguments(arguments, quillet::SwitchTable());
  Check(Read() == reading);
  if (reading.problem.empty()) {
    quillet::SetCommandLineArguments(Spelled(reading), quillet::SwitchTable());
    Check(Read() == reading);
  }
  return 0;
}
