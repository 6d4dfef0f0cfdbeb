#include "engine/rule_file_text.h"

#include <string>

#include "console/file_error.h"
#include "console/messenger.h"
#include "storage/file_charset.h"
#include "storage/text_file.h"
#include "text/shown_name.h"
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
    engine.Reporter->ShowWarning(ShortText("Entry left out: \"" + ShownFileName(name) + "\" line " +
                                           std::to_string(line.position) +
                                           " holds a character not in code page 866!"));
  }
  // The file is still read whole as code page 866: its short words may be
  // valid UTF-8 by chance, and a guess line by line would spoil them.
  if (charset.mixed != MixedCharsets::kNone) {
    engine.Reporter->ShowWarning(ShortText(
        "Line " + std::to_string(charset.mixed_line) + " of \"" + ShownFileName(name) +
        (charset.mixed == MixedCharsets::kUtf8InCp866 ? "\" is UTF-8 in a cp866 file"
                                                      : "\" is not UTF-8 in a UTF-8 file") +
        ": re-save the file in one charset"));
  }
  return code;
}

}  // namespace quillet
