// Loading the rule files into the engine's lists, and preparing each list
// for matching right after it changed, so that no message pass ever has to.
#include <string>
#include <utility>

#include "console/file_error.h"
#include "console/messenger.h"
#include "engine/filter_engine.h"
#include "engine/flags_word.h"
#include "engine/rule_file_text.h"
#include "storage/file_operations.h"
#include "storage/text_file.h"
#include "text/short_text.h"

namespace quillet {
namespace {

// What a file is called in its messages.
enum class Kind { kFilterFile, kNamesFile, kSkipFile, kMacroFile };

// Whether a file is reported when it cannot be read: the line-rule and
// names data files whenever they fail (a missing one is a real gap in the
// rules), the others only when they are there but cannot be read.
enum class Report { kAlways, kWhenPresent };

std::string_view KindText(Kind kind) {
  switch (kind) {
    case Kind::kFilterFile:
      return "Error reading filter file ";
    case Kind::kNamesFile:
      return "Error reading names file ";
    case Kind::kSkipFile:
      return "Error reading skip file ";
    case Kind::kMacroFile:
      return "Error reading macro file ";
  }
  return "Error reading filter file ";
}

// A file that is not there is reported under the name the user knows, its
// own, and the fallback name that was looked for too.
void ReportReadError(FilterEngine& engine, RuleFile file, Kind kind, Report report,
                     std::string_view name, ResultCode code) {
  const bool present = EntryExists(name);
  if (present) engine.RuleFileUnreadable = true;
  if (engine.Reporter == nullptr) return;
  if (report == Report::kWhenPresent && !present) return;
  const std::string& own = engine.OwnFileNames[static_cast<std::size_t>(file)];
  if (!present && !own.empty() && own != name) {
    ShowFileError(*engine.Reporter, KindText(kind), own, code, name);
    return;
  }
  ShowFileError(*engine.Reporter, KindText(kind), name, code);
}

std::int32_t CountOf(const LineListVar& list) { return list == nullptr ? 0 : list->Count(); }

// Reads a data file into `list`, replacing what it held, and records where
// its lines came from in `origins` (when given). On a failure the list
// holds what was read before it.
ResultCode LoadDataFile(FilterEngine& engine, RuleFile file, LineListVar& list, Kind kind,
                        Report report, EntryOrigins* origins = nullptr) {
  const std::string& name = engine.FileName(file);
  OriginPart part{.file = file, .left_out = {}};
  const ResultCode code = ReadRuleFile(engine, file, list, &part.left_out);
  if (code != 0) ReportReadError(engine, file, kind, report, name, code);
  part.count = CountOf(list);
  part.read_code = code;
  if (origins != nullptr) origins->Replace(std::move(part));
  return code;
}

// Reads a user file and puts its lines in front of `list`, in their order,
// recording where they came from in `origins` (when given). A file that
// cannot be read changes nothing.
ResultCode MergeUserFile(FilterEngine& engine, RuleFile file, LineListVar& list, Kind kind,
                         EntryOrigins* origins = nullptr) {
  LineListVar staging;
  const std::string& name = engine.FileName(file);
  OriginPart part{.file = file, .left_out = {}};
  const ResultCode code = ReadRuleFile(engine, file, staging, &part.left_out);
  if (code != 0) ReportReadError(engine, file, kind, Report::kWhenPresent, name, code);
  if (code != 0 || staging == nullptr) return code;
  InsertListCopy(staging.get(), list, 1);
  part.count = CountOf(staging);
  if (origins != nullptr) origins->PutInFront(std::move(part));
  return code;
}

// The first non-zero code.
void KeepFirstError(ResultCode& result, ResultCode code) {
  if (result == 0) result = code;
}

}  // namespace

void LoadRules(FilterEngine& engine, std::uint32_t mask) {
  if (HasFlags(mask, kLoadDataRules)) {
    ResultCode result = 0;
    KeepFirstError(
        result, LoadDataFile(engine, RuleFile::kLineRulesData, engine.LineRules, Kind::kFilterFile,
                             Report::kAlways, &engine.LineRulesOrigins));
    KeepFirstError(result,
                   LoadDataFile(engine, RuleFile::kWholeRulesData, engine.WholeRules,
                                Kind::kFilterFile, Report::kAlways, &engine.WholeRulesOrigins));
    KeepFirstError(result,
                   LoadDataFile(engine, RuleFile::kHardHeaderData, engine.HardHeaderRules,
                                Kind::kFilterFile, Report::kAlways, &engine.HardHeaderOrigins));
    KeepFirstError(result,
                   LoadDataFile(engine, RuleFile::kHardFooterData, engine.HardFooterRules,
                                Kind::kFilterFile, Report::kAlways, &engine.HardFooterOrigins));
    engine.DataRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadUserRules)) {
    ResultCode result = 0;
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kLineRulesUser, engine.LineRules,
                                         Kind::kFilterFile, &engine.LineRulesOrigins));
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kWholeRulesUser, engine.WholeRules,
                                         Kind::kFilterFile, &engine.WholeRulesOrigins));
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kHardHeaderUser, engine.HardHeaderRules,
                                         Kind::kFilterFile, &engine.HardHeaderOrigins));
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kHardFooterUser, engine.HardFooterRules,
                                         Kind::kFilterFile, &engine.HardFooterOrigins));
    engine.UserRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadNames)) {
    ResultCode result = LoadDataFile(engine, RuleFile::kNamesData, engine.NamesList,
                                     Kind::kNamesFile, Report::kAlways, &engine.NamesOrigins);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kNamesUser, engine.NamesList,
                                         Kind::kNamesFile, &engine.NamesOrigins));
    engine.NamesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadMacros)) {
    // No pass applies macros, so their lines are not kept; the files are
    // read all the same, so that one that cannot be read is reported as
    // every rule file is, and the report names them.
    LineListVar macros;
    ResultCode result = LoadDataFile(engine, RuleFile::kMacroData, macros, Kind::kMacroFile,
                                     Report::kWhenPresent, &engine.MacroOrigins);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kMacroUser, macros, Kind::kMacroFile,
                                         &engine.MacroOrigins));
    engine.MacrosLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadSkipList)) {
    ResultCode result = LoadDataFile(engine, RuleFile::kSkipData, engine.SkipList, Kind::kSkipFile,
                                     Report::kWhenPresent, &engine.SkipOrigins);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kSkipUser, engine.SkipList,
                                         Kind::kSkipFile, &engine.SkipOrigins));
    engine.SkipListLoaded = result == 0;
  }
  PrepareLists(engine);
}

void LoadAllRules(FilterEngine& engine) { LoadRules(engine, kLoadAll); }

}  // namespace quillet
