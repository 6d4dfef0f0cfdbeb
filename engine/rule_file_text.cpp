#include "engine/rule_file_text.h"

#include <string>

#include "console/messenger.h"
#include "storage/file_charset.h"
#include "storage/text_file.h"
#include "text/trimming.h"
#include "text/word_split.h"

namespace quillet {
namespace {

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

}  // namespace

bool IsRuleEntry(RuleFile file, std::string_view line) {
  switch (file) {
    case RuleFile::kSkipData:
    case RuleFile::kSkipUser:
    case RuleFile::kMacroData:
    case RuleFile::kMacroUser:
      return true;
    case RuleFile::kNamesData:
    case RuleFile::kNamesUser: {
      const std::string_view trimmed = Trim(line);
      return !trimmed.empty() && trimmed.front() != ';';
    }
    default: {
      const std::string unquoted = Unquote(line);
      const std::string_view trimmed = Trim(unquoted);
      return !trimmed.empty() && trimmed.front() != ';';
    }
  }
}

ResultCode ReadRuleFile(const FilterEngine& engine, RuleFile file, LineListVar& list,
                        std::vector<std::int32_t>* left_out) {
  const std::string& name = engine.FileName(file);
  // Every line exactly as read: blank lines kept, nothing trimmed or changed.
  // A rule file is a regular file: a FIFO or a device is refused under its
  // name.
  const ResultCode code = ReadLines(name, list, kRegularOnly);
  const FileCharset charset = DecodeLines(list);
  if (list == nullptr) return code;
  DropByteOrderMark(*list);
  // From the last, so that the positions before stay as they were read.
  for (auto it = charset.lacking.rbegin(); it != charset.lacking.rend(); ++it) {
    if (!IsComment(file, it->form)) list->DeleteLine(it->position);
  }
  if (left_out != nullptr) {
    for (const LackingLine& line : charset.lacking) {
      if (!IsComment(file, line.form)) left_out->push_back(line.position);
    }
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

}  // namespace quillet
