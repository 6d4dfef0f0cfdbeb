// The filter engine: the rule lists read from the rule data files, the
// window sizes, the sensitivity, the PS list and the pass flags, and the
// operations that load the lists and filter one message with them.
//
// The program run creates one engine, calls InitEngine with the executable's
// directory, SetLimits with the settings, LoadAllRules once, ProcessMessage
// for every message and ReleaseEngine at the end.
#ifndef QUILLET_ENGINE_FILTER_ENGINE_H_
#define QUILLET_ENGINE_FILTER_ENGINE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/entry_origin.h"
#include "engine/filter_flags.h"
#include "engine/message_charset.h"
#include "engine/name_set.h"
#include "engine/removal_event.h"
#include "engine/rule_set.h"
#include "engine/skip_set.h"
#include "lists/line_list.h"
#include "text/charset.h"
#include "text/cp866_literal.h"

namespace quillet {

class Messenger;

// The fourteen rule files, in the order of the engine's names.
enum class RuleFile {
  kSkipData,
  kSkipUser,
  kMacroData,
  kMacroUser,
  kNamesData,
  kNamesUser,
  kLineRulesData,
  kWholeRulesData,
  kLineRulesUser,
  kWholeRulesUser,
  kHardHeaderData,
  kHardFooterData,
  kHardHeaderUser,
  kHardFooterUser,
};
inline constexpr std::size_t kRuleFileCount = 14;

// Load group masks: a group is loaded when all of its bits are asked for.
inline constexpr std::uint32_t kLoadNames = 3;
inline constexpr std::uint32_t kLoadDataRules = 4;
inline constexpr std::uint32_t kLoadUserRules = 8;
inline constexpr std::uint32_t kLoadMacros = 48;
inline constexpr std::uint32_t kLoadSkipList = 192;
inline constexpr std::uint32_t kLoadAll = 255;

// Defaults set by InitEngine.
inline constexpr std::int32_t kDefaultMaxHeaderLines = 18;
inline constexpr std::int32_t kDefaultMaxFooterLines = 21;
inline constexpr std::uint8_t kDefaultSensitivity = 7;
inline constexpr std::string_view kDefaultPsList = "PS,P.S,P S,ЗЫ,З Ы,З.Ы.,ЗюЫю"_cp866;

class FilterEngine {
 public:
  // Whether the last load of each group met no error.
  bool NamesLoaded = false;
  bool DataRulesLoaded = false;
  bool UserRulesLoaded = false;
  bool MacrosLoaded = false;
  bool SkipListLoaded = false;
  // Whether a rule file that is there could not be read.
  bool RuleFileUnreadable = false;

  // The resolved names of the rule files, indexed by RuleFile, and their
  // own names, where each was looked for first.
  std::array<std::string, kRuleFileCount> FileNames;
  std::array<std::string, kRuleFileCount> OwnFileNames;
  Messenger* Reporter = nullptr;  // not owned; may be null

  std::string DataDir;
  std::string UserDir;
  std::int32_t MaxHeaderLines = kDefaultMaxHeaderLines;
  std::int32_t MaxFooterLines = kDefaultMaxFooterLines;
  FilterFlags PassFlags = kDefaultFilterFlags;
  std::uint8_t Sensitivity = kDefaultSensitivity;
  std::string PsList;
  // Kludge and SEEN-BY lines stay in the message and take part in the
  // passes like any other line; by default they go before the passes.
  bool KeepControlLines = false;
  // The content guards: a line that a test would remove stays when it
  // reads as the writer's text, and the tests see a line as it shows (no
  // colour sequences, no trailing blanks; content_guard.h). Off, the
  // engine removes what the patterns alone decide, as it always did; the
  // program turns them on unless its settings say otherwise.
  bool ContentGuards = false;
  // The charset of a message that neither names its own in a kludge nor is
  // UTF-8 by its bytes.
  Charset DefaultCharset = Charset::kCp866;

  // The lists as read, each line of its file exactly; absent before they
  // are loaded.
  LineListVar NamesList;
  LineListVar SkipList;
  LineListVar LineRules;
  LineListVar WholeRules;
  LineListVar HardHeaderRules;
  LineListVar HardFooterRules;

  // The same lists prepared for matching, present exactly when the list is.
  std::unique_ptr<NameSet> PreparedNames;
  std::unique_ptr<SkipSet> PreparedSkipList;
  std::unique_ptr<RuleSet> PreparedLineRules;
  std::unique_ptr<RuleSet> PreparedWholeRules;
  std::unique_ptr<RuleSet> PreparedHardHeaderRules;
  std::unique_ptr<RuleSet> PreparedHardFooterRules;

  // Where each line of the lists that name their entries in removals came
  // from (file and line), recorded as the files are loaded.
  EntryOrigins NamesOrigins;
  EntryOrigins LineRulesOrigins;
  EntryOrigins WholeRulesOrigins;
  EntryOrigins HardHeaderOrigins;
  EntryOrigins HardFooterOrigins;
  // The same for the skip and macro files, which the report names.
  EntryOrigins SkipOrigins;
  EntryOrigins MacroOrigins;

  // The scan state of the thread that filters with the engine's own.
  FirstOccurrences ScanState;

  const std::string& FileName(RuleFile file) const {
    return FileNames[static_cast<std::size_t>(file)];
  }
};

// How the engine tells a message's charset: with the content guards from
// its bytes first, else from its kludge first (message_charset.h).
CharsetOrder MessageCharsetOrder(const FilterEngine& engine);

// The list of `source` as read (nullptr when absent, and for kNone) and the
// origins of its lines.
struct SourceList {
  LineList* lines = nullptr;
  const EntryOrigins* origins = nullptr;
};
SourceList ListOf(const FilterEngine& engine, RuleSource source);

// Clears the load results, normalises both directories (blanks trimmed, a
// '/' appended to a non-empty one), stores the messenger, makes every list
// absent, resolves the fourteen file names and sets the default limits.
// A relative data directory is taken relative to the directory of
// `program_path`; an empty one is that directory; an empty user directory is
// the data directory. A rule file that is not there under its name is looked
// for as `program_path` with the file's fallback extension; one that is there
// keeps its name, readable or not. `program_path` is the executable's name in
// the program's home; empty means the running program's (HomeProgramPath).
void InitEngine(FilterEngine& engine, std::string_view data_dir, std::string_view user_dir,
                Messenger* messenger, std::string_view program_path = {});

// The two names InitEngine chooses from for `file`: its name in the
// engine's data or user directory (`own`), taken when anything is there
// under that name (readable or not), and
// the executable's name with the file's fallback extension. Call it after
// InitEngine, with the same `program_path`.
struct RuleFileChoice {
  std::string own;
  std::string fallback;
};
RuleFileChoice RuleFileChoices(const FilterEngine& engine, RuleFile file,
                               std::string_view program_path = {});

// Stores the limits unchanged; nothing is validated.
void SetLimits(FilterEngine& engine, std::int32_t max_header_lines, std::int32_t max_footer_lines,
               std::uint8_t sensitivity, std::string_view ps_list, FilterFlags flags);

// Loads the groups whose mask bits are all in `mask`, in this order: the
// data rule files (4), the user rule files merged in front (8), the names
// files (3), the macro files (48), the skip files (192). A data file's
// lines replace its list; a user file's lines go in front of its list, in
// their own order. The macro files are read and reported as the others are,
// but no list keeps their lines: no pass applies them. A line-rule data file
// or the names data file that cannot be read, and any rule file that is
// there but cannot be read, is reported through the messenger with two
// error messages (its name and code, the error text); a missing user, macro
// or skip file is not reported. A user file that cannot be read changes
// nothing. Every file of a group is read even when an earlier one failed.
void LoadRules(FilterEngine& engine, std::uint32_t mask);
void LoadAllRules(FilterEngine& engine);

// Prepares every present list for matching and drops the prepared form of
// every absent one. LoadRules does it; code that changes a list by hand
// calls it afterwards.
void PrepareLists(FilterEngine& engine);

enum class InPlace { kNo, kYes };

// Filters one message. A message in UTF-8 or KOI8-R (MessageCharset) is
// filtered through the cp866 form of its lines, so that it loses what the
// same text loses in code page 866; the lines left are its own bytes, and
// each removal is reported with the line as it stands in the message and
// the message's charset. Unless the engine keeps control lines, they go
// first; then the five passes run: hard header rules on the header window,
// hard footer rules on the footer window, line rules and names on the
// header and then the footer window, whole-message rules on everything.
// The header window is the first MaxHeaderLines lines left after the
// control lines, the footer window the last MaxFooterLines lines when the
// hard footer pass begins; each stays on its lines and shrinks only by the
// lines removed inside it. With kLogDeletions every removal is reported to
// `sink` (owned by the caller) before its line goes. With InPlace::kYes the
// passes change `message` and the result holds no list; with InPlace::kNo
// `message` stays unchanged and the result is the filtered copy, owned by
// the caller.
LineListVar ProcessMessage(FilterEngine& engine, LineList& message, InPlace in_place,
                           RemovalSink& sink);
// The same, each removal line written to the console (ConsoleRemovalSink).
LineListVar ProcessMessage(FilterEngine& engine, LineList& message, InPlace in_place);
// The same in a thread of its own: `engine` is only read, so that threads
// may share one engine, each with a `scan` and a `sink` of its own.
LineListVar ProcessMessage(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                           InPlace in_place, RemovalSink& sink);
LineListVar ProcessMessage(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                           InPlace in_place);

// Disposes of every list.
void ReleaseEngine(FilterEngine& engine);

}  // namespace quillet

#endif  // QUILLET_ENGINE_FILTER_ENGINE_H_
