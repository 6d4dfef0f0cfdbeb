// Loading the rule files into the engine's lists, and preparing each list
// for matching right after it changed, so that no message pass ever has to.
#include <cstdlib>
#include <string>
#include <utility>

#include "console/messenger.h"
#include "engine/filter_engine.h"
#include "engine/rule_file_text.h"
#include "storage/text_file.h"
#include "support/error_text.h"
#include "support/flags_word.h"
#include "support/short_text.h"

namespace quillet {
namespace {

enum class Report { kNone, kFilterFile, kNamesFile };

void ReportReadError(const FilterEngine& engine, Report report, std::string_view name,
                     ResultCode code) {
  if (engine.Reporter == nullptr || report == Report::kNone) return;
  const std::string_view what =
      report == Report::kNamesFile ? "Error reading names file " : "Error reading filter file ";
  engine.Reporter->ShowError(ShortText(std::string(what) + "\"" + std::string(name) + "\" #" +
                                       std::to_string(code) + "!"));
  const int absolute = std::abs(static_cast<int>(code));
  engine.Reporter->ShowError(ShortText(
      "(" + ErrorText(static_cast<std::int16_t>(absolute > 32767 ? 32767 : absolute)) + ")"));
}

std::int32_t CountOf(const LineListVar& list) { return list == nullptr ? 0 : list->Count(); }

// Reads a data file into `list`, replacing what it held, and records where
// its lines came from in `origins` (when given). On a failure the list
// holds what was read before it.
ResultCode LoadDataFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                        Report report, EntryOrigins* origins = nullptr) {
  const std::string& name = engine.FileName(file);
  OriginPart part{.file = file, .left_out = {}};
  const ResultCode code = ReadRuleFile(engine, file, list, &part.left_out);
  if (code != 0) ReportReadError(engine, report, name, code);
  part.count = CountOf(list);
  part.read_code = code;
  if (origins != nullptr) origins->Replace(std::move(part));
  return code;
}

// Reads a user file and puts its lines in front of `list`, in their order.
// A file that cannot be read changes nothing.
ResultCode MergeUserFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                         EntryOrigins* origins = nullptr) {
  LineListVar staging;
  OriginPart part{.file = file, .left_out = {}};
  const ResultCode code = ReadRuleFile(engine, file, staging, &part.left_out);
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
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kLineRulesData, engine.LineRules,
                                        Report::kFilterFile, &engine.LineRulesOrigins));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kWholeRulesData, engine.WholeRules,
                                        Report::kFilterFile, &engine.WholeRulesOrigins));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kHardHeaderData, engine.HardHeaderRules,
                                        Report::kFilterFile, &engine.HardHeaderOrigins));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kHardFooterData, engine.HardFooterRules,
                                        Report::kFilterFile, &engine.HardFooterOrigins));
    engine.DataRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadUserRules)) {
    ResultCode result = 0;
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kLineRulesUser, engine.LineRules,
                                         &engine.LineRulesOrigins));
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kWholeRulesUser, engine.WholeRules,
                                         &engine.WholeRulesOrigins));
    KeepFirstError(result,
                   MergeUserFile(engine, RuleFile::kHardHeaderUser, engine.HardHeaderRules,
                                         &engine.HardHeaderOrigins));
    KeepFirstError(result,
                   MergeUserFile(engine, RuleFile::kHardFooterUser, engine.HardFooterRules,
                                         &engine.HardFooterOrigins));
    engine.UserRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadNames)) {
    ResultCode result =
        LoadDataFile(engine, RuleFile::kNamesData, engine.NamesList, Report::kNamesFile,
                     &engine.NamesOrigins);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kNamesUser, engine.NamesList, &engine.NamesOrigins));
    engine.NamesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadMacros)) {
    ResultCode result = LoadDataFile(engine, RuleFile::kMacroData, engine.MacroList, Report::kNone);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kMacroUser, engine.MacroList));
    engine.MacrosLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadSkipList)) {
    ResultCode result = LoadDataFile(engine, RuleFile::kSkipData, engine.SkipList, Report::kNone);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kSkipUser, engine.SkipList));
    engine.SkipListLoaded = result == 0;
  }
  PrepareLists(engine);
}

void LoadAllRules(FilterEngine& engine) { LoadRules(engine, kLoadAll); }

}  // namespace quillet
