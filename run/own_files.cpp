#include "run/own_files.h"

#include "bases/input_kind.h"
#include "bases/new_state.h"
#include "console/log_files.h"
#include "engine/filter_engine.h"
#include "platform/durable_files.h"
#include "platform/file_identity.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "run/ini_file.h"
#include "storage/path_names.h"
#include "storage/program_home.h"

namespace quillet {
namespace {

using platform::FileIdentity;
using platform::StandardStream;

struct Named {
  FileIdentity identity;
  std::string description;  // "the output file \"x\"", "standard input"
};

Named Identify(std::string_view name, StandardStream stream, std::string_view what) {
  if (name == kStandardStreamName) {
    return {platform::IdentifyStream(stream),
            stream == StandardStream::kInput ? "standard input" : "standard output"};
  }
  return {platform::IdentifyFile(name), std::string(what) + " \"" + std::string(name) + "\""};
}

// `named` is one of the program's own files.
std::string OwnFileProblem(const Named& named) {
  for (const OwnFile& own : ProgramOwnFiles()) {
    if (platform::SameFile(named.identity, platform::IdentifyFile(own.name))) {
      return named.description + " is " + std::string(own.role) + " (" + own.name + ")";
    }
  }
  return {};
}

// A name that another user may have planted for the program to write
// through; empty when `name` is none.
std::string PlantedProblem(std::string_view name, std::string_view what) {
  if (!platform::IsPlantedName(name)) return {};
  return std::string(what) + " \"" + std::string(name) +
         "\" belongs to another user, in a directory where anyone may make names: it is not "
         "written";
}

}  // namespace

std::vector<OwnFile> ProgramOwnFiles() {
  const std::string settings = DefaultIniName();
  std::vector<OwnFile> files = {
      {ProgramPath(), "the program itself"},
      {MapFileName(), "the program's map file"},
      {settings, "the program's settings file"},
      {BackupName(settings), "the backup of the program's settings file"},
      {DefaultLogFileName(), "the program's log file"},
      {DefaultErrorLogFileName(), "the program's error log"},
      {HomeNewStateName(), "the program's --new state file"},
      {NewStateLockName(HomeNewStateName()), "the lock file of the program's --new state"},
  };
  FilterEngine engine;
  InitRunEngine(engine, nullptr);
  for (std::size_t i = 0; i < kRuleFileCount; ++i) {
    RuleFileChoice choice = RuleFileChoices(engine, static_cast<RuleFile>(i));
    files.push_back({std::move(choice.own), "a rule file of the program"});
    files.push_back({std::move(choice.fallback), "a rule file of the program"});
  }
  return files;
}

std::string OutputProblem(std::string_view input_name, std::string_view output_name) {
  if (output_name != kStandardStreamName) {
    std::string planted = PlantedProblem(output_name, "the output file");
    if (!planted.empty()) return planted;
  }
  const Named output = Identify(output_name, StandardStream::kOutput, "the output file");
  const Named input = Identify(input_name, StandardStream::kInput, "the input file");
  if (platform::SameFile(output.identity, input.identity)) {
    return output.description + " is " + input.description;
  }
  return OwnFileProblem(output);
}

std::string ReportProblem(std::string_view input_name, std::string_view output_name,
                          std::string_view report_name, bool console_on_output) {
  std::string planted = PlantedProblem(report_name, "the report file");
  if (!planted.empty()) return planted;
  const Named report{platform::IdentifyFile(report_name),
                     "the report file \"" + std::string(report_name) + "\""};
  if (report.identity.kind == FileIdentity::Kind::kOther) {
    return report.description + " is no regular file";
  }
  std::vector<Named> others = {Identify(input_name, StandardStream::kInput, "the input file"),
                               Identify(output_name, StandardStream::kOutput, "the output file")};
  if (console_on_output)
    others.push_back(Identify(kStandardStreamName, StandardStream::kOutput, ""));
  for (const Named& other : others) {
    if (platform::SameFile(report.identity, other.identity)) {
      return report.description + " is " + other.description;
    }
  }
  return OwnFileProblem(report);
}

std::string BaseFileProblem(const InputForm& form, std::string_view name, std::string_view what) {
  const std::string described = std::string(what) + " \"" + std::string(name) + "\"";
  const FileIdentity identity = platform::IdentifyFile(name);
  if (form.kind == InputKind::kJamBase) {
    for (const std::string_view extension : {"jhr", "jdt", "jdx", "jlr"}) {
      const std::string file = JamFileName(form, extension);
      if (platform::SameFile(identity, platform::IdentifyFile(file))) {
        std::string problem = described;
        problem += " is a file of the JAM base \"" + form.path + "\" (" + file + ")";
        return problem;
      }
    }
  }
  if (form.kind == InputKind::kMsgFolder) {
    const std::string dir = DirPart(name);
    const std::string folder = platform::RealPath(form.path);
    if (!folder.empty() && platform::RealPath(dir.empty() ? "." : dir) == folder) {
      return described + " lies in the *.MSG folder \"" + form.path + "\"";
    }
  }
  return {};
}

std::string ReportOnOutputProblem(std::string_view output_name, bool dry_run,
                                  bool console_on_output) {
  if (console_on_output) {
    return "the report goes to standard output, where /StdOut sends the console text";
  }
  if (output_name == kStandardStreamName && !dry_run) {
    return "the report goes to standard output, where the messages go: give an outfile";
  }
  return {};
}

}  // namespace quillet
