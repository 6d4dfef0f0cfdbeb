#include "run/settings.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/messenger.h"
#include "run/ini_file.h"
#include "text/date_time.h"
#include "text/trimming.h"

namespace quillet {
namespace {

constexpr std::string_view kPsKey = "PS";
constexpr std::string_view kCharsetKey = "Charset";
constexpr std::string_view kSensitivityKey = "Sensitivity";
constexpr std::string_view kMaxHeaderKey = "Max header size";
constexpr std::string_view kMaxFooterKey = "Max footer size";
constexpr std::string_view kFilteringLevelKey = "Filtering level";
constexpr std::string_view kSaveSecondNameKey = "Save second name";
constexpr std::string_view kSkipBlanksKey = "Skip blanks";
constexpr std::string_view kSeparateBlocksKey = "Separate blocks";
constexpr std::string_view kUseHardRemovalKey = "Use hard removal";
constexpr std::string_view kUseMacrosKey = "Use macros";
constexpr std::string_view kKeepControlLinesKey = "Keep control lines";
constexpr std::string_view kContentGuardsKey = "Content guards";

// A value the program cannot take as it stands is used as the nearest it
// can take (the ends of a 16-bit field, of the sensitivity's 0...255), and
// the user is told once, with the value used.
void ReportOutOfRange(Messenger* messenger, std::string_view key, std::int32_t value,
                      std::int32_t used) {
  if (messenger == nullptr || value == used) return;
  messenger->ShowWarning("Setting \"" + std::string(key) + "=" + std::to_string(value) +
                         "\" is out of range: " + std::to_string(used) + " is used.");
}

// A number setting: what the file holds, clamped to the 16-bit field (a
// value beyond it never wraps round to another). Returns the value the file
// holds.
std::int32_t ReadShort(std::string_view key, std::int16_t& field, std::string_view file_name) {
  const std::int32_t value = IniReadInt(kFilteringSection, key, field, file_name);
  field = static_cast<std::int16_t>(std::clamp<std::int32_t>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  return value;
}

// The charset of messages that show none, by its name; a name the program
// does not know leaves code page 866, and the user is told once.
void ReadCharset(Charset& field, std::string_view file_name, Messenger* messenger) {
  const std::string value = IniReadString(kTextSection, kCharsetKey, "", file_name);
  const std::string_view name = Trim(value);
  if (name.empty() || CharsetByName(name, field)) return;
  field = Charset::kCp866;
  if (messenger == nullptr) return;
  messenger->ShowWarning(ShortText("Setting \"" + std::string(kCharsetKey) + "=" +
                                   std::string(name) +
                                   "\" names no charset known: CP866 is used."));
}

void ReadFlag(std::string_view key, bool& field, std::string_view file_name) {
  field = IniReadBool(kFilteringSection, key, field, file_name);
}

// Keeps the code of the last write that failed.
void Note(ResultCode write, ResultCode& result) {
  if (write != 0) result = write;
}

}  // namespace

Settings& ProgramSettings() {
  static Settings settings;
  return settings;
}

std::uint8_t EngineSensitivity(const Settings& settings) {
  return static_cast<std::uint8_t>(std::clamp<std::int16_t>(settings.sensitivity, 0, 255));
}

ResultCode LoadSettings(Settings& settings, std::string_view file_name, Messenger* messenger) {
  const ResultCode result = IniOpen(file_name);
  settings.ps_list = IniReadString(kTextSection, kPsKey, settings.ps_list, file_name);
  ReadCharset(settings.message_charset, file_name, messenger);
  const std::int32_t sensitivity = ReadShort(kSensitivityKey, settings.sensitivity, file_name);
  ReportOutOfRange(messenger, kSensitivityKey, sensitivity, EngineSensitivity(settings));
  for (const auto& [key, field] : {std::pair{kMaxHeaderKey, &settings.max_header_size},
                                   std::pair{kMaxFooterKey, &settings.max_footer_size},
                                   std::pair{kFilteringLevelKey, &settings.filtering_level}}) {
    const std::int32_t value = ReadShort(key, *field, file_name);
    ReportOutOfRange(messenger, key, value, *field);
  }
  ReadFlag(kSaveSecondNameKey, settings.save_second_name, file_name);
  ReadFlag(kSkipBlanksKey, settings.skip_blanks, file_name);
  ReadFlag(kSeparateBlocksKey, settings.separate_blocks, file_name);
  ReadFlag(kUseHardRemovalKey, settings.use_hard_removal, file_name);
  ReadFlag(kUseMacrosKey, settings.use_macros, file_name);
  ReadFlag(kKeepControlLinesKey, settings.keep_control_lines, file_name);
  ReadFlag(kContentGuardsKey, settings.content_guards, file_name);
  return result;
}

ResultCode SaveSettings(const Settings& settings, Messenger& messenger,
                        std::string_view file_name) {
  const std::string_view f = kFilteringSection;
  ResultCode result = 0;
  Note(IniWriteString(kTextSection, kPsKey, settings.ps_list, file_name), result);
  Note(IniWriteInt(f, kSensitivityKey, settings.sensitivity, file_name), result);
  Note(IniWriteInt(f, kMaxHeaderKey, settings.max_header_size, file_name), result);
  Note(IniWriteInt(f, kMaxFooterKey, settings.max_footer_size, file_name), result);
  Note(IniWriteInt(f, kFilteringLevelKey, settings.filtering_level, file_name), result);
  Note(IniWriteBool(f, kSaveSecondNameKey, settings.save_second_name, file_name), result);
  Note(IniWriteBool(f, kSkipBlanksKey, settings.skip_blanks, file_name), result);
  Note(IniWriteBool(f, kSeparateBlocksKey, settings.separate_blocks, file_name), result);
  Note(IniWriteBool(f, kUseHardRemovalKey, settings.use_hard_removal, file_name), result);
  Note(IniWriteBool(f, kUseMacrosKey, settings.use_macros, file_name), result);
  Note(IniWriteBool(f, kKeepControlLinesKey, settings.keep_control_lines, file_name), result);
  Note(IniWriteBool(f, kContentGuardsKey, settings.content_guards, file_name), result);
  if (result != 0) {
    messenger.ShowError(TimeStamp() + " Error saving ini # " + std::to_string(result) + " !");
  }
  return result;
}

}  // namespace quillet
