// The arguments are read once, when they are stored: each word is a file
// name, the end of the switches, or a switch found in the table, and the
// first word that is none of these is the command line's problem. The
// questions asked later (FileParam, SwitchPresent, SwitchArgument) look at
// what that reading found.
#include "run/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/standard_streams.h"
#include "text/short_text.h"
#include "text/text_case.h"
#include "text/trimming.h"

namespace quillet {
namespace {

// Words that are no switches but belong in the help's table.
constexpr SwitchRow kWords[] = {
    {"--", "", "end of switches: the words after it are file names"},
    {"-", "", "as infile: standard input; as outfile: standard output"},
};

// The column at which the help's text begins.
constexpr std::size_t kHelpColumn = 19;
constexpr std::string_view kEndOfSwitches = "--";

struct GivenSwitch {
  const SwitchRow* row;
  std::string argument;
};

struct ReadCommandLine {
  std::span<const SwitchRow> table;
  std::vector<std::string> arguments;
  std::vector<std::string> files;
  std::vector<GivenSwitch> switches;
  std::string problem;
  std::size_t most_file_names = kInAndOutFileNames;
};

ReadCommandLine& Read() {
  static ReadCommandLine read;
  return read;
}

bool IsDosForm(std::string_view form) { return !form.empty() && form.front() == '/'; }

bool BeginsLikeSwitch(std::string_view word) {
  return !word.empty() && (word.front() == '/' || word.front() == '-');
}

// Calls `each` with every form of `row` until it returns true.
template <typename Each>
bool AnyForm(const SwitchRow& row, Each each) {
  std::string_view forms = row.forms;
  while (!forms.empty()) {
    const std::size_t comma = forms.find(", ");
    if (each(forms.substr(0, comma))) return true;
    if (comma == std::string_view::npos) break;
    forms.remove_prefix(comma + 2);
  }
  return false;
}

// Whether `word` (beginning with '/' or '-') is the DOS form `form`: the
// name behind the first character, up to a '=', in any letter case.
bool IsDosSpelling(std::string_view word, std::string_view form) {
  if (!BeginsLikeSwitch(word)) return false;
  const std::string_view name = word.substr(1, word.find('=') - 1);
  return UpperStr(name) == UpperStr(form.substr(1));
}

const SwitchRow* DosRowOf(std::span<const SwitchRow> table, std::string_view word) {
  for (const SwitchRow& row : table) {
    if (AnyForm(row, [&](std::string_view form) {
          return IsDosForm(form) && IsDosSpelling(word, form);
        })) {
      return &row;
    }
  }
  return nullptr;
}

// How a word meets a Unix form.
enum class Meets {
  kNot,
  kExactly,       // the word is the form
  kWithArgument,  // the form with its argument after '=' or right behind it
};

Meets MeetsUnixForm(std::string_view word, std::string_view form, std::string& argument) {
  if (IsDosForm(form) || !word.starts_with(form)) return Meets::kNot;
  if (word.size() == form.size()) return Meets::kExactly;
  std::string_view rest = word.substr(form.size());
  const bool one_letter = form.size() == 2 && form[1] != '-';
  if (rest.front() == '=') {
    rest.remove_prefix(1);
  } else if (!one_letter) {
    return Meets::kNot;
  }
  argument = rest;
  return Meets::kWithArgument;
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// Reads the Unix switch `word` (the words after it are `next` to `end`);
// false when no row has it.
bool ReadUnixSwitch(ReadCommandLine& read, std::string_view word,
                    std::vector<std::string>::const_iterator& next,
                    std::vector<std::string>::const_iterator end) {
  for (const SwitchRow& row : read.table) {
    std::string argument;
    Meets meets = Meets::kNot;
    std::string_view matched;
    AnyForm(row, [&](std::string_view form) {
      meets = MeetsUnixForm(word, form, argument);
      matched = form;
      return meets != Meets::kNot;
    });
    if (meets == Meets::kNot) continue;
    // A one-letter form without argument meets only its own word.
    if (meets == Meets::kWithArgument && row.argument.empty()) {
      if (word[matched.size()] != '=') continue;
      if (read.problem.empty()) read.problem = "switch " + Quoted(matched) + " takes no argument";
      return true;
    }
    if (meets == Meets::kExactly && !row.argument.empty()) {
      if (next == end) {
        if (read.problem.empty()) {
          read.problem =
              "switch " + Quoted(word) + " needs its argument " + std::string(row.argument);
        }
        return true;
      }
      argument = *next++;
    }
    read.switches.push_back(GivenSwitch{&row, std::move(argument)});
    return true;
  }
  return false;
}

void AddFile(ReadCommandLine& read, std::string_view word) {
  if (read.files.size() == read.most_file_names && read.problem.empty()) {
    read.problem = "a third file name " + Quoted(word) +
                   ": give INFILE and at most OUTFILE, or -o OUTFILE and the INFILEs";
  }
  read.files.emplace_back(word);
}

void ReadArguments(ReadCommandLine& read) {
  bool switches_ended = false;
  const auto end = read.arguments.cend();
  for (auto next = read.arguments.cbegin(); next != end;) {
    const std::string_view word = Trim(*next++);
    // An empty word is what an empty variable gives ("$IN"): no file is
    // meant by it, and guessing one would filter the wrong thing.
    if (word.empty()) {
      if (read.problem.empty()) {
        read.problem = "an empty file name: name a file, or \"-\" for a standard stream";
      }
      continue;
    }
    const bool may_be_switch = !switches_ended && word != kStandardStreamName;
    if (may_be_switch && word == kEndOfSwitches) {
      switches_ended = true;
    } else if (const SwitchRow* row = may_be_switch ? DosRowOf(read.table, word) : nullptr) {
      read.switches.push_back(GivenSwitch{row, {}});
    } else if (!may_be_switch || word.front() != '-') {
      // Also a word that begins with '/' and is no switch: on this host '/'
      // begins every absolute path.
      AddFile(read, word);
    } else if (!ReadUnixSwitch(read, word, next, end) && read.problem.empty()) {
      read.problem = "unknown switch " + Quoted(word);
    }
  }
}

// The row that has the form `name`. The names asked for are the program's
// own, so a name of no row is a fault of the program: it would otherwise
// answer "not given" for a switch the user gave.
const SwitchRow& RowNamed(std::string_view name) {
  for (const SwitchRow& row : Read().table) {
    if (AnyForm(row, [&](std::string_view form) {
          return IsDosForm(form) ? IsDosSpelling(name, form) : name == form;
        })) {
      return row;
    }
  }
  (void)platform::WriteStandard(platform::StandardStream::kError,
                                "jestsift: no switch of the table is named " + Quoted(name) + "\n");
  std::abort();
}

std::string HelpLine(const SwitchRow& row) {
  std::string line(row.forms);
  if (!row.argument.empty()) {
    line += ' ';
    line += row.argument;
  }
  line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
  line += "- ";
  line += row.help;
  return line;
}

}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments, std::span<const SwitchRow> table,
                             std::size_t most_file_names) {
  ReadCommandLine& read = Read();
  read = ReadCommandLine{};
  read.table = table;
  read.most_file_names = most_file_names;
  read.arguments = std::move(arguments);
  ReadArguments(read);
}

const std::string& CommandLineProblem() { return Read().problem; }

std::string CommandLine() {
  std::string line;
  const std::vector<std::string>& arguments = Read().arguments;
  for (std::size_t i = 0; i < arguments.size() && line.size() < kShortTextMax; ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  CutShort(line);
  return line;
}

std::string FileParam(std::int16_t n) {
  const std::vector<std::string>& files = Read().files;
  if (n < 1 || static_cast<std::size_t>(n) > files.size()) return {};
  return files[static_cast<std::size_t>(n) - 1];
}

const std::vector<std::string>& FileParams() { return Read().files; }

bool SwitchPresent(std::string_view name) {
  const SwitchRow* row = &RowNamed(name);
  const std::vector<GivenSwitch>& given = Read().switches;
  return std::any_of(given.begin(), given.end(),
                     [&](const GivenSwitch& s) { return s.row == row; });
}

std::string SwitchArgument(std::string_view name) {
  const SwitchRow* row = &RowNamed(name);
  const std::vector<GivenSwitch>& given = Read().switches;
  const auto last = std::find_if(given.rbegin(), given.rend(),
                                 [&](const GivenSwitch& s) { return s.row == row; });
  return last != given.rend() ? last->argument : std::string();
}

std::vector<std::string> SwitchHelpLines(std::span<const SwitchRow> table) {
  std::vector<std::string> lines;
  for (const SwitchRow& row : table) lines.push_back(HelpLine(row));
  for (const SwitchRow& row : kWords) lines.push_back(HelpLine(row));
  return lines;
}

}  // namespace quillet
