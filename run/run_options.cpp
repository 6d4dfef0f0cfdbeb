// Each row of the table binds a switch to its field of RunOptions, so the
// switches are asked for by the rows themselves, never by a name written a
// second time somewhere else: a switch cannot be given and then answer
// "not given" because its name was misspelt where it was asked for.
#include "run/run_options.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

namespace quillet {
namespace {

// A switch and the field it fills: `given` for one without argument,
// `argument` for one with.
struct OptionRow {
  SwitchRow row;
  bool RunOptions::*given = nullptr;
  std::optional<std::string> RunOptions::*argument = nullptr;
};

constexpr OptionRow Flag(std::string_view forms, std::string_view help, bool RunOptions::*given) {
  return {{forms, "", help}, given, nullptr};
}

constexpr OptionRow WithArgument(std::string_view forms, std::string_view name,
                                 std::string_view help,
                                 std::optional<std::string> RunOptions::*argument) {
  return {{forms, name, help}, nullptr, argument};
}

constexpr OptionRow kOptions[] = {
    Flag("/?, /Help", "show this help and exit", &RunOptions::dos_help),
    Flag("/A, /About", "some words about author", &RunOptions::about),
    Flag("/StdOut", "console text to standard output (give an outfile)", &RunOptions::std_out),
    Flag("/Debug", "show the fault address after a run-time error", &RunOptions::debug),
    Flag("-h, --help", "show this help on standard output and exit", &RunOptions::help),
    Flag("--version", "show the program's and the engine's versions and exit",
         &RunOptions::version),
    Flag("-q, --quiet", "show only error lines and the final message", &RunOptions::quiet),
    WithArgument("--home", "DIR", "keep rule files, settings and logs in DIR", &RunOptions::home),
    WithArgument("-j, --jobs", "N", "filter on N threads (default: one per core)",
                 &RunOptions::jobs),
    WithArgument("-o, --output", "FILE",
                 "filter every INFILE into a new FILE, put in place at last",
                 &RunOptions::fresh_output),
    WithArgument("--report", "FILE", "report the removals and rules to FILE (-: standard output)",
                 &RunOptions::report),
    Flag("--dry-run", "filter, show and report; write no output and no settings",
         &RunOptions::dry_run),
    Flag("--new", "of a base only the messages after the last --new run", &RunOptions::new_only),
    WithArgument("--first", "N", "of a base or packet the messages from number N on",
                 &RunOptions::first),
    WithArgument("--last", "N", "of a base or packet the messages up to number N",
                 &RunOptions::last),
};

// The rows as the command-line module reads them.
constexpr std::array<SwitchRow, std::size(kOptions)> kSwitches = [] {
  std::array<SwitchRow, std::size(kOptions)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = kOptions[i].row;
  return rows;
}();

std::string_view FirstForm(const SwitchRow& row) {
  return row.forms.substr(0, row.forms.find(", "));
}

}  // namespace

std::span<const SwitchRow> SwitchTable() { return kSwitches; }

std::optional<std::uint64_t> SwitchNumber(std::string_view given, std::uint64_t least,
                                          std::uint64_t most) {
  if (given.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : given) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Past `most` stays past it, however many digits follow.
    if (digit > most || value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < least) return std::nullopt;
  return value;
}

RunOptions ReadRunOptions(std::vector<std::string> arguments) {
  // With -o every file name is an INFILE; without it a third one is a
  // problem, found where it stands among the others.
  SetCommandLineArguments(arguments, kSwitches, kAnyFileNames);
  const bool fresh = SwitchPresent("-o");
  if (!fresh) SetCommandLineArguments(std::move(arguments), kSwitches);
  RunOptions options;
  options.problem = CommandLineProblem();
  options.inputs = FileParams();
  options.input = FileParam(1);
  if (!fresh) {
    options.output = FileParam(2);
    if (options.inputs.size() > 1) options.inputs.resize(1);
  }
  for (const OptionRow& option : kOptions) {
    const std::string_view name = FirstForm(option.row);
    if (option.given != nullptr) options.*option.given = SwitchPresent(name);
    if (option.argument != nullptr && SwitchPresent(name)) {
      options.*option.argument = SwitchArgument(name);
    }
  }
  return options;
}

}  // namespace quillet
