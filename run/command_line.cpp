#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "support/char_class.h"
#include "support/short_text.h"
#include "support/text_case.h"
#include "support/trimming.h"
#include "support/word_split.h"

namespace quillet {
namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// The program's switches, as written after their '/' or '-'.
constexpr std::array<std::string_view, 6> kKnownSwitches = {"?",     "HELP",   "A",
                                                            "ABOUT", "STDOUT", "DEBUG"};

// A word that begins with '-' is a switch. One that begins with '/' is a
// switch only when a known switch follows (up to a '='), since on this host
// '/' also begins every absolute path: "/StdOut" is a switch,
// "/home/fido/echo.txt" and "/in.txt" are file names.
bool IsSwitchWord(std::string_view word) {
  if (word.empty()) return false;
  if (word.front() == '-') return true;
  if (word.front() != '/') return false;
  const std::string name = UpperStr(word.substr(1, word.find('=') - 1));
  return std::find(kKnownSwitches.begin(), kKnownSwitches.end(), name) != kKnownSwitches.end();
}

bool BeginsLikeSwitch(std::string_view word) {
  return !word.empty() && (word.front() == '/' || word.front() == '-');
}

constexpr CharClass kSwitchDelimiters = CharClass::Of("\t =");

}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments) {
  Arguments() = std::move(arguments);
}

std::string CommandLine() {
  std::string line;
  const std::vector<std::string>& arguments = Arguments();
  for (std::size_t i = 0; i < arguments.size() && line.size() < kShortTextMax; ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  CutShort(line);
  return line;
}

std::string FileParam(std::int16_t n) {
  std::int16_t found = 0;
  for (const std::string& argument : Arguments()) {
    const std::string_view word = Trim(argument);
    if (word.empty() || IsSwitchWord(word)) continue;
    if (++found == n) return std::string(word);
  }
  return {};
}

bool SwitchPresent(std::string_view name) {
  std::string wanted = UpperStr(Trim(name));
  const bool wanted_is_switch = BeginsLikeSwitch(wanted);
  if (wanted_is_switch) wanted.erase(0, 1);
  for (const std::string& argument : Arguments()) {
    const std::string upper = UpperStr(Trim(argument));
    for (std::int16_t n = 1;; ++n) {
      std::int16_t k = n;
      std::string_view word = ExtractWord(upper, k, kSwitchDelimiters);
      if (k < 0) break;
      // A leading '/' or '-' counts only when the name has one as well.
      if (wanted_is_switch && BeginsLikeSwitch(word)) {
        word.remove_prefix(1);
      } else if (wanted_is_switch) {
        continue;
      }
      if (word == wanted) return true;
    }
  }
  return false;
}

}  // namespace quillet
