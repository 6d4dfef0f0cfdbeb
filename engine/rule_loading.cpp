// Loading the rule files into the engine's lists, and preparing each list
// for matching right after it changed, so that no message pass ever has to.
// A file in UTF-8 is taken as code page 866 as it is read; an entry holding
// a character that code page 866 lacks could never be meant as it would
// read, so it is reported and left out (a comment is only dropped).
#include <cstdlib>
#include <string>

#include "console/messenger.h"
#include "engine/filter_engine.h"
#include "storage/file_charset.h"
#include "storage/text_file.h"
#include "support/error_text.h"
#include "support/flags_word.h"
#include "support/short_text.h"
#include "support/trimming.h"
#include "support/word_split.h"

namespace quillet {
namespace {

// Every line exactly as read: blank lines kept, nothing trimmed or changed.
constexpr TextFileMode kPlainRead = kOpenRead;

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

// Whether `line` of `file` is a comment, never applied.
bool IsComment(RuleFile file, std::string_view line) {
  switch (file) {
    case RuleFile::kSkipData:
    case RuleFile::kSkipUser:
    case RuleFile::kMacroData:
    case RuleFile::kMacroUser:
      return false;
    case RuleFile::kNamesData:
    case RuleFile::kNamesUser:
      return Trim(line).starts_with(';');
    default:
      return Trim(Unquote(line)).starts_with(';');
  }
}

// Reads `file` into `list` as code page 866.
ResultCode ReadRuleFile(const FilterEngine& engine, RuleFile file, LineListVar& list) {
  const std::string& name = engine.FileName(file);
  const ResultCode code = ReadLines(name, list, kPlainRead);
  const FileCharset charset = DecodeLines(list);
  if (list == nullptr) return code;
  DropByteOrderMark(*list);
  // From the last, so that the positions before stay as they were read.
  for (auto it = charset.lacking.rbegin(); it != charset.lacking.rend(); ++it) {
    if (IsComment(file, it->form)) continue;
    list->DeleteLine(it->position);
  }
  if (engine.Reporter == nullptr) return code;
  for (const LackingLine& line : charset.lacking) {
    if (IsComment(file, line.form)) continue;
    engine.Reporter->ShowWarning(ShortText("Entry left out: \"" + name + "\" line " +
                                           std::to_string(line.position) +
                                           " holds a character not in code page 866!"));
  }
  return code;
}

// Reads a data file into `list`, replacing what it held. On a failure the
// list holds what was read before it.
ResultCode LoadDataFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                        Report report) {
  const ResultCode code = ReadRuleFile(engine, file, list);
  if (code != 0) ReportReadError(engine, report, engine.FileName(file), code);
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
