// What the engine reports about each line it removes, and the sink that
// takes the reports.
//
// The passes do not format anything: they hand every removal, as it
// happens and before the line goes, to the sink that the caller of
// ProcessMessage gives them. The console sink formats the removal line and
// writes it; other sinks may count the entries, collect the events of one
// message, or show the line in another character set.
#ifndef QUILLET_ENGINE_REMOVAL_EVENT_H_
#define QUILLET_ENGINE_REMOVAL_EVENT_H_

#include <cstdint>
#include <string_view>

#include "text/charset.h"

namespace quillet {

enum class Removal : std::uint8_t {
  kServiceInfo,      // (si) an ellipsis, tear or origin line
  kLineRule,         // (f) a line rule matched the line
  kHardHeaderMatch,  // (hh) a hard header rule matched the line
  kHardHeaderAbove,  // (hh) the line stood above a hard header match
  kHardFooterMatch,  // (hf) a hard footer rule matched the line
  kHardFooterBelow,  // (hf) the line stood below a hard footer match
  kHardFooterStop,   // (hf) the line stopped a hard footer removal; it stays
  kName,             // (nm) a name of the names list occurs in the line
  kControlLine,      // (kl) a kludge or SEEN-BY line
  kBlankRun,         // (ob) blank lines after the first of their runs
  // A line that a test would remove and a content guard keeps, as the
  // writer's text (content_guard.h); it stays.
  kKeptServiceInfo,  // (si) an ellipsis or tearline test matched
  kKeptLineRule,     // (f) a line rule matched
  kKeptHardHeader,   // (hh) a hard header cut would have taken it
  kKeptHardFooter,   // (hf) a hard footer rule matched
  kKeptName,         // (nm) a name of the names list occurs in it
};

// Whether `kind` reports a line that a content guard kept.
constexpr bool IsKept(Removal kind) { return kind >= Removal::kKeptServiceInfo; }

// The list of the engine that an entry named by an event belongs to.
enum class RuleSource : std::uint8_t {
  kNone,  // no entry: service information, control lines, blank runs, stops
  kHardHeaderRules,
  kHardFooterRules,
  kLineRules,
  kWholeRules,
  kNames,
};

struct RemovalEvent {
  Removal kind = Removal::kServiceInfo;
  // The line as it stands in the message, in `charset`: removed, or the
  // stop line. Empty for kBlankRun. The view is valid only during the
  // report.
  std::string_view line;
  // The text the removal line names: the rule line as it stands in its
  // list for the matches, the name (trimmed) for kName; for a kept line the
  // rule or name whose test it stood; empty otherwise.
  std::string_view cause;
  // The entry that caused the removal, also for the lines that went with a
  // hard header or hard footer match: its 1-based position in the list of
  // `source` as prepared (user file lines first), 0 for none.
  RuleSource source = RuleSource::kNone;
  std::int32_t entry = 0;
  std::int16_t item = 0;  // for kNames: which name of the entry, 1 or 2
  // Lines removed: the run's count for kBlankRun; 0 for a stop, for a
  // hard footer match that is a stop line itself (it stays), and for a kept
  // line.
  std::int32_t count = 1;
  // The charset of `line`: the message's. The other texts are code page 866.
  Charset charset = Charset::kCp866;
  // Where `line` stood in the message as it was handed over (1-based); 0
  // for kBlankRun, and when a pass works on lines of its own.
  std::int32_t position = 0;
};

class RemovalSink {
 public:
  virtual ~RemovalSink() = default;
  // Takes one report. Called only while the pass logs its removals.
  virtual void Report(const RemovalEvent& event) = 0;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_REMOVAL_EVENT_H_
