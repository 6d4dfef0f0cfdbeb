// The program's settings: read from the settings file at start-up, written
// back at the end of every run.
//
// Seven settings configure the filter engine (the PS list, the charset of
// messages that show none, the sensitivity, the header and footer sizes,
// whether control lines stay, whether the content guards keep the lines
// that read as the writer's text); the other six are read, kept and written
// back unchanged. The charset is only read: a file without it stays without it.
#ifndef QUILLET_RUN_SETTINGS_H_
#define QUILLET_RUN_SETTINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/filter_engine.h"
#include "text/charset.h"
#include "text/short_text.h"

namespace quillet {

class Messenger;

inline constexpr std::string_view kTextSection = "Text";
inline constexpr std::string_view kFilteringSection = "Filtering";

struct Settings {
  // [Text]
  std::string ps_list{kDefaultPsList};  // "PS", at most 255 bytes
  // "Charset": the charset of a message that neither names its own nor is
  // UTF-8 by its bytes. Read, never written.
  Charset message_charset = Charset::kCp866;
  // [Filtering]
  std::int16_t sensitivity = 7;       // "Sensitivity"
  std::int16_t max_header_size = 12;  // "Max header size", in lines
  std::int16_t max_footer_size = 12;  // "Max footer size", in lines
  std::int16_t filtering_level = 3;   // "Filtering level"
  bool save_second_name = false;      // "Save second name"
  bool skip_blanks = true;            // "Skip blanks"
  bool separate_blocks = true;        // "Separate blocks"
  bool use_hard_removal = true;       // "Use hard removal"
  bool use_macros = true;             // "Use macros"
  bool keep_control_lines = false;    // "Keep control lines"
  bool content_guards = true;         // "Content guards"
};

// The program's one settings record, holding the defaults until loaded.
Settings& ProgramSettings();

// The engine's sensitivity: the setting clamped to 0...255.
std::uint8_t EngineSensitivity(const Settings& settings);

// Opens the settings file into the text-file cache (IniOpen) and reads every
// key, a key that is missing or malformed keeping its current value. Numbers
// are clamped to their 16-bit field, never wrapped, and written back so. A
// number that changes on the way (beyond 16 bits, or a sensitivity outside
// 0...255, which the engine takes clamped while the file keeps it) is shown
// once as a warning through `messenger` (when given): `Setting "Max header
// size=70000" is out of range: 32767 is used.`; so is a charset
// name the program does not know, for which code page 866 is used. Result:
// IniOpen's (0, or the read's code; the settings then keep their values and
// the file is created at the end). An empty file name means the default
// settings file.
[[nodiscard]] ResultCode LoadSettings(Settings& settings, std::string_view file_name = {},
                                      Messenger* messenger = nullptr);

// Writes every key but "Charset", in the order of the record. Result: 0, or
// the code of the last write that failed, which is also shown with
// `messenger`'s ShowError as "<date> <time> Error saving ini # <code> !".
ResultCode SaveSettings(const Settings& settings, Messenger& messenger,
                        std::string_view file_name = {});

}  // namespace quillet

#endif  // QUILLET_RUN_SETTINGS_H_
