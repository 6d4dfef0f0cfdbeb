// Loading the rule files into the engine's lists, and preparing each list
// for matching right after it changed, so that no message pass ever has to.
#include <cstdlib>
#include <string>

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

// Reads a data file into `list`, replacing what it held. On a failure the
// list holds what was read before it.
ResultCode LoadDataFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                        Report report) {
  const std::string& name = engine.FileName(file);
  const ResultCode code = ReadRuleFile(engine, file, list);
  if (code != 0) ReportReadError(engine, report, name, code);
  return code;
}

// Reads a user file and puts its lines in front of `list`, in their order.
// A file that cannot be read changes nothing.
ResultCode MergeUserFile(const FilterEngine& engine, RuleFile file, LineListVar& list) {
  LineListVar staging;
  const ResultCode code = ReadRuleFile(engine, file, staging);
  if (code == 0 && staging != nullptr) InsertListCopy(staging.get(), list, 1);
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
                                        Report::kFilterFile));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kWholeRulesData, engine.WholeRules,
                                        Report::kFilterFile));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kHardHeaderData, engine.HardHeaderRules,
                                        Report::kFilterFile));
    KeepFirstError(result, LoadDataFile(engine, RuleFile::kHardFooterData, engine.HardFooterRules,
                                        Report::kFilterFile));
    engine.DataRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadUserRules)) {
    ResultCode result = 0;
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kLineRulesUser, engine.LineRules));
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kWholeRulesUser, engine.WholeRules));
    KeepFirstError(result,
                   MergeUserFile(engine, RuleFile::kHardHeaderUser, engine.HardHeaderRules));
    KeepFirstError(result,
                   MergeUserFile(engine, RuleFile::kHardFooterUser, engine.HardFooterRules));
    engine.UserRulesLoaded = result == 0;
  }
  if (HasFlags(mask, kLoadNames)) {
    ResultCode result =
        LoadDataFile(engine, RuleFile::kNamesData, engine.NamesList, Report::kNamesFile);
    KeepFirstError(result, MergeUserFile(engine, RuleFile::kNamesUser, engine.NamesList));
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
